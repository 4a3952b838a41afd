#pragma once
#include <functional>

#include "engine/core/Math.h"

namespace engine { class GameObject; }

// What the player controller needs of the hero's body: the character motor
// and the ladder query. The game runs it on engine::CharacterMotor; tests may
// give a small stand-in world.
class HeroMotor {
public:
    virtual ~HeroMotor() = default;
    // Moves by this frame's displacement, calling onCollided once per surface hit.
    virtual void Move(engine::Vec2 displacement) = 0;
    // Displacement of the last move over the real-time step.
    virtual engine::Vec2 velocity() const = 0;
    virtual bool isGrounded() const = 0;
    virtual bool collidedRight() const = 0;
    virtual bool collidedLeft() const = 0;
    // Landed in the last move after not standing before it.
    virtual bool becameGroundedThisFrame() const = 0;
    // Lets the next move pass down through one-way platforms.
    virtual void SetPassThroughOneWay() = 0;
    virtual engine::Vec2 boundsMin() const = 0;
    virtual engine::Vec2 boundsMax() const = 0;
    // A ladder collider (layer 12) overlapping the area, or null.
    virtual engine::GameObject* OverlapLadder(engine::Vec2 min, engine::Vec2 max) = 0;

    std::function<void(engine::GameObject& hit)> onCollided;
};
