/*
 * Moves its object towards the current waypoint each frame and, on arrival, applies that point's
 * pause and speed before choosing the next one. Update either counts down a pause or walks, never
 * both in one frame. State changes go through Report to a single listener, which is how a
 * patroller learns that he may walk again.
 */
#include "enemies/WaypointManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace {
constexpr float kArrivalDistance = 0.1f;
}

// Drops any earlier listener, so owners must register after this has run.
void WaypointManager::Awake() { stateUpdate = nullptr; }

void WaypointManager::Start() {
    if (!wayPoints.empty()) currentWaypoint = wayPoints[0];
}

void WaypointManager::RegisterStateDelegate(WaypointState filter, StateUpdate listener) {
    waypointStateFilter = filter;
    stateUpdate = std::move(listener);
}

void WaypointManager::Report(WaypointState state, Waypoint* waypoint) {
    // States outside the listener's filter are dropped here; a patroller who asked for UNPAUSED is
    // not told of PAUSED.
    if (stateUpdate && HasAny(waypointStateFilter, state)) stateUpdate(state, waypoint);
}

void WaypointManager::Pause(float waitSeconds) {
    pauseTime = waitSeconds;
    Report(WaypointState::PAUSED, nullptr);
}

void WaypointManager::Update() {
    if (pauseTime != 0) {
        pauseTime -= engine::Time::deltaTime;
        // A pause that runs out exactly on 0 ends too, or the walker would
        // walk on without ever being told the pause is over.
        if (pauseTime <= 0) {
            pauseTime = 0;
            Report(WaypointState::UNPAUSED, nullptr);
        }
        return;  // the frame a pause ends he still stands
    }
    if (currentWaypoint) MoveTowardsWaypoint();
}

void WaypointManager::MoveTowardsWaypoint() {
    Waypoint* w = currentWaypoint.get();
    if (!w) return;
    engine::Transform* self = transform();
    engine::Vec2 here = self->position();
    engine::Vec2 target = w->transform()->position();
    engine::Vec2 d{target.x - here.x, target.y - here.y};
    float distance = std::sqrt(d.x * d.x + d.y * d.y);
    if (distance > kArrivalDistance) {
        // Never past the point: a long frame would otherwise step over the
        // arrival window and leave him swinging around it.
        float step = std::min(speed * engine::Time::deltaTime, distance);
        // The distance is above 0.1 here, so the division cannot be by zero. At speed 3, a frame
        // of 0.5 seconds and 1.2 units to go, the step is cut from 1.5 to 1.2.
        self->SetPosition({here.x + d.x / distance * step, here.y + d.y / distance * step});
        return;
    }
    if (w->waitSeconds > 0) {
        // The pause takes hold from the next Update; the rest of the arrival still runs now, so
        // the walker already has his next target and facing while he waits.
        pauseTime = w->waitSeconds;
        Report(WaypointState::PAUSED, nullptr);
    }
    if (w->speedOut > 0) {
        // With speed 3, a point with speedOut 5 stores 3 and sets 5; if the next point has no
        // speedOut, it restores 3 and empties the store.
        speedStorage = speed;
        speed = w->speedOut;
    } else if (speedStorage != 0) {
        speed = speedStorage;
        speedStorage = 0;
    }
    Report(WaypointState::WAYPOINT, w);
    NextWaypoint();
    if (Waypoint* next = currentWaypoint.get(); next && next->flipCharacter) {
        engine::Vec2 s = self->localScale();
        // Negating x mirrors the walker and keeps his size; a second flip turns him back.
        self->SetLocalScale({-s.x, s.y});
    }
}

void WaypointManager::NextWaypoint() {
    const int n = static_cast<int>(wayPoints.size());
    if (n == 0) return;
    const int i = currentIndex;
    int next = i;
    // With three points from index 0, a circular route runs 0, 1, 2, 0 forwards and 0, 2, 1, 0 in
    // reverse.
    if (isCircular) {
        if (!inReverse) next = i + 1 < n ? i + 1 : 0;
        else next = i > 0 ? i - 1 : n - 1;
    } else if (!inReverse) {
        if (i + 1 < n) {
            next = i + 1;
        } else {
            next = i - 1;
            inReverse = true;
        }
    } else {
        // A route that is not circular turns at its ends. By default it begins in reverse at index
        // 0, so the first arrival turns it forwards to 1, then 2, then back to 1.
        if (i > 0) {
            next = i - 1;
        } else {
            next = i + 1;
            inReverse = false;
        }
    }
    // A one-point route has nowhere to turn to: he stays on his point.
    if (next < 0 || next >= n) next = 0;
    currentIndex = next;
    currentWaypoint = wayPoints[static_cast<size_t>(next)];
}

NABBER_COMPONENT(WaypointManager, "WaypointManager") {
    t.Field("wayPoints", &WaypointManager::wayPoints)
        .Field("speed", &WaypointManager::speed)
        .Field("isCircular", &WaypointManager::isCircular)
        .Field("inReverse", &WaypointManager::inReverse)
        .Field("currentIndex", &WaypointManager::currentIndex)
        .Field("speedStorage", &WaypointManager::speedStorage)
        .Field("pauseTime", &WaypointManager::pauseTime)
        .Field("waypointStateFilter", &WaypointManager::waypointStateFilter);
}
