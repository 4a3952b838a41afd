#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics2D.h"

namespace engine {

class BoxCollider2D;

// The raycast character motor: the hero's body.
//
// Put it on an object with a BoxCollider2D (the body's box; keep that object
// unrotated). Each frame:
//   motor->ignoreOneWayPlatformsThisFrame = dropDown;   // optional
//   motor->Move(velocity * dt);                          // dt: real-time step
//   velocity = motor->velocity;
//
// - Move(delta) moves the object by delta, stopped by colliders on the layers
//   of platformMask (triggers never block; the body's own colliders and those
//   of its children are ignored). Layers in oneWayPlatformMask stop only a
//   downward move that starts above the platform's top; set
//   ignoreOneWayPlatformsThisFrame to pass down through them for this one
//   move (Move clears it). Horizontal rays are cast first, then vertical rays
//   from the horizontally moved box. A skin of skinWidth inside the box keeps
//   ray origins out of what the body touches.
// - velocity: the displacement actually made / Time::realDeltaTime() (frame
//   time / time scale, a scale of 0 counting as 1); a frame of zero length
//   leaves it unchanged.
// - isGrounded(): standing on something after the last move (a move with no
//   vertical part still probes the ground under the skin).
// - collisionState: right, left, above, below of the last move, and
//   becameGroundedThisFrame (landed in this move, not grounded before it).
// - onControllerCollidedEvent: handlers called after the move, once per
//   collider hit (however many rays met it), in the order of the hits
//   (horizontal ones first), with the hit: collider, object, point, normal,
//   distance.
// - body() / bounds() / boundsMin() / boundsMax(): the box in world space.
//
// Data fields: "skinWidth", "horizontalRays", "verticalRays", "platformMask"
// and "oneWayPlatformMask" (lists of layer names).
class CharacterMotor : public Component {
public:
    struct CollisionState {
        bool right = false, left = false, above = false, below = false;
        bool becameGroundedThisFrame = false;
        bool wasGroundedLastFrame = false;
        bool HasCollision() const { return right || left || above || below; }
        void Reset() { right = left = above = below = becameGroundedThisFrame = false; }
    };
    using CollidedHandler = std::function<void(const RaycastHit2D&)>;

    // Settings.
    float skinWidth = 0.02f;
    int horizontalRays = 8;
    int verticalRays = 4;
    unsigned platformMask = 0;
    unsigned oneWayPlatformMask = 0;

    // State.
    Vec2 velocity;
    CollisionState collisionState;
    bool ignoreOneWayPlatformsThisFrame = false;
    // Handlers per hit; the list may be added to at any time.
    std::vector<CollidedHandler> onControllerCollidedEvent;

    void Move(Vec2 deltaMovement);
    bool isGrounded() const { return collisionState.below; }

    BoxCollider2D* body() const;
    Rect bounds() const;
    Vec2 boundsMin() const;
    Vec2 boundsMax() const;
    // Hits of the last move in order, one per collider.
    const std::vector<RaycastHit2D>& hitsThisFrame() const { return hits_; }

    // Masks set from layer names (data files).
    void SetPlatformMaskNames(LayerMaskNames m) { platformMask = m.mask; }
    void SetOneWayPlatformMaskNames(LayerMaskNames m) { oneWayPlatformMask = m.mask; }

    void Awake() override;

private:
    void CastRays(Vec2& delta, const Rect& box, bool horizontal);
    void AddHit(const RaycastHit2D& hit);

    BoxCollider2D* box_ = nullptr;
    std::vector<RaycastHit2D> hits_;
    std::vector<int> near_;  // colliders within reach of this move's rays
};

}  // namespace engine
