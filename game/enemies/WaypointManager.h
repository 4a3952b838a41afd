#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "enemies/Waypoint.h"
#include "foundation/Enumerations.h"

// Route events go to one listener: (state, the point just reached or null).
using StateUpdate = std::function<void(WaypointState, Waypoint*)>;

// Walks its object along a route of waypoints in game time (so slow motion
// and the pause slow and stop it), pausing and changing speed where the
// points say.
class WaypointManager : public engine::Component {
public:
    std::vector<engine::Ref<Waypoint>> wayPoints;
    float speed = 3;  // world units per second
    // After the last point go on with the first (backwards: after the first, the last).
    bool isCircular = false;
    // Walking towards lower indices.
    bool inReverse = true;
    engine::Ref<Waypoint> currentWaypoint;
    int currentIndex = 0;
    // The speed to return to after a point with speedOut; 0: none stored.
    float speedStorage = 0;
    // Seconds of pause left; 0 while walking.
    float pauseTime = 0;
    WaypointState waypointStateFilter = static_cast<WaypointState>(0);
    StateUpdate stateUpdate;

    // Replaces the listener and its filter.
    void RegisterStateDelegate(WaypointState filter, StateUpdate listener);
    // Stands still for waitSeconds, replacing any pause left.
    void Pause(float waitSeconds);
    void MoveTowardsWaypoint();
    void NextWaypoint();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Report(WaypointState state, Waypoint* waypoint);
};
