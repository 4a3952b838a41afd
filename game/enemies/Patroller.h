#pragma once
#include <string>

#include "enemies/aEnemy.h"

class Waypoint;

// A guard who slows the hero to half speed while he is in the guard's way,
// and is knocked over himself for a while by whatever runs into him.
class Patroller : public aEnemy {
public:
    float stunLength = 2;            // seconds of game time on the floor
    std::string collideAnimation = "Die";

    void Start() override;
    void WaypointStateHandler(WaypointState state, Waypoint* waypoint);
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;
};
