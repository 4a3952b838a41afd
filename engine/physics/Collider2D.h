#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class Rigidbody2D;

// A shape in the collision world. It joins the world while it is enabled on
// an active object and leaves it (ending its trigger contacts with exit
// events) when disabled, deactivated or destroyed.
class Collider2D : public Component {
public:
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool on);
    int layer() const { return gameObject()->layer(); }

    // World-space outline (counter-clockwise) and its axis-aligned bounds.
    virtual std::array<Vec2, 4> WorldCorners() const = 0;
    Rect bounds() const;
    // The kinematic body this collider moves with (on its object or an
    // ancestor), null for a static collider.
    Rigidbody2D* attachedRigidbody() const;
    // True while the collider is part of the collision world.
    bool isRegistered() const { return slot_ >= 0; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Shape fields changed: the world copy must be rebuilt.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    int slot_ = -1;
};

// An oriented box: size and offset in the object's local space, following the
// world transform including rotation and mirroring.
class BoxCollider2D : public Collider2D {
public:
    Vec2 size() const { return size_; }
    Vec2 offset() const { return offset_; }
    void SetSize(Vec2 s);
    void SetOffset(Vec2 o);
    std::array<Vec2, 4> WorldCorners() const override;

private:
    Vec2 size_{1, 1};
    Vec2 offset_{0, 0};
};

// Marks an object that moves by itself (kinematic: nothing here simulates
// forces). Only colliders under a body pair for trigger events, and a
// trigger pair needs at least one.
class Rigidbody2D : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
