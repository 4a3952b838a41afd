/*
 * Holds the component side of 2D collision: outlines, settings and the calls that report changes
 * to PhysicsWorld. Enabling a collider registers it there, and disabling it takes it out. Setters
 * that change something only mark the world's copy as stale, and the world reads the outline back
 * later through WorldCorners. Bodies hold no state here and only announce that they came or went.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

NABBER_COMPONENT(Collider2D, "Collider2D") { t.Property("isTrigger", &Collider2D::SetIsTrigger); }

NABBER_COMPONENT(BoxCollider2D, "BoxCollider2D") {
    t.Base("Collider2D").Property("size", &BoxCollider2D::SetSize).Property("offset", &BoxCollider2D::SetOffset);
}

NABBER_COMPONENT(Rigidbody2D, "Rigidbody2D") {}

Collider2D::~Collider2D() {
    // Normally gone already through OnDisable; this covers teardown paths
    // that skip it. Nobody is told: the other side may be gone too.
    if (slot_ >= 0) PhysicsWorld::Get().Unregister(this, false);
}

void Collider2D::SetIsTrigger(bool on) {
    if (on == isTrigger_) return;
    isTrigger_ = on;
    ShapeChanged();
}

void Collider2D::ShapeChanged() { PhysicsWorld::Get().MarkShapeDirty(this); }

void Collider2D::OnEnable() { PhysicsWorld::Get().Register(this); }
void Collider2D::OnDisable() { PhysicsWorld::Get().Unregister(this); }

// Works from the current transform, not from the world's copy, so it is up to date even before the
// next Sync.
Rect Collider2D::bounds() const {
    auto c = WorldCorners();
    float lx = c[0].x, ly = c[0].y, hx = c[0].x, hy = c[0].y;
    for (auto& p : c) {
        lx = std::min(lx, p.x); ly = std::min(ly, p.y);
        hx = std::max(hx, p.x); hy = std::max(hy, p.y);
    }
    return {lx, ly, hx - lx, hy - ly};
}

// The nearest enabled body wins; a disabled one is passed over and the search goes on upwards.
Rigidbody2D* Collider2D::attachedRigidbody() const {
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody2D>(); rb && rb->enabled()) return rb;
    return nullptr;
}

void BoxCollider2D::SetSize(Vec2 s) {
    if (s == size_) return;
    size_ = s;
    ShapeChanged();
}

void BoxCollider2D::SetOffset(Vec2 o) {
    if (o == offset_) return;
    offset_ = o;
    ShapeChanged();
}

std::array<Vec2, 4> BoxCollider2D::WorldCorners() const {
    const Affine2& m = transform()->World();
    // Half extents: size (2, 1) with no offset gives local corners from (-1, -0.5) to (1, 0.5).
    Vec2 h{size_.x * 0.5f, size_.y * 0.5f};
    std::array<Vec2, 4> c = {m.Apply(offset_ + Vec2{-h.x, -h.y}), m.Apply(offset_ + Vec2{h.x, -h.y}),
                             m.Apply(offset_ + Vec2{h.x, h.y}), m.Apply(offset_ + Vec2{-h.x, h.y})};
    // A mirrored transform turns the outline clockwise.
    if (m.a * m.d - m.b * m.c < 0) std::swap(c[1], c[3]);
    return c;
}

// Colliders at or below this object may now belong to another body, so their cached one must be
// looked up again.
void Rigidbody2D::OnEnable() { PhysicsWorld::Get().MarkBodyChanged(gameObject()); }
void Rigidbody2D::OnDisable() { PhysicsWorld::Get().MarkBodyChanged(gameObject()); }

}  // namespace engine
