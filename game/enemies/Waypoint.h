#pragma once
#include "engine/core/Component.h"

// A point of a patrol route: its object's world position.
class Waypoint : public engine::Component {
public:
    // Pause here on arrival; 0 or less: walk straight on.
    float waitSeconds = 0;
    // Above 0: the route speed when leaving this point.
    float speedOut = 0;
    // Mirror the walker when this point becomes his target.
    bool flipCharacter = true;
};
