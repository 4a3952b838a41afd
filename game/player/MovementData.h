#pragma once
#include "engine/core/Math.h"
#include "foundation/Enumerations.h"

// The hero's movement state and tuning; one per hero.
class MovementData {
public:
    float defaultRunSpeed = 10;
    // Becomes -25 once the hero leaves or jumps off a ladder, for the rest of his life.
    float gravity = -50;
    float runSpeed = 10;
    float climbSpeed = 3;
    float groundDamping = 100;
    float inAirDamping = 5;
    float jumpHeight = 2;
    MovementState movementState = MovementState::IDLE;
    engine::Vec2 velocity;
    float normalizedHorizontalSpeed = 0;
    float maxAllowedFallDistance = 10;
    float startDescendY = 0;
};
