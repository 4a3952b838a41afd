#include "engine/physics/CharacterMotor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

template <>
struct FieldCodec<LayerMaskNames> {
    static void Read(const Data& d, LayerMaskNames& out, LoadContext& ctx) {
        ExpectKind(d, Data::Kind::Array, ctx);
        out.mask = 0;
        for (size_t i = 0; i < d.items().size(); ++i) {
            const Data& n = d.items()[i];
            if (!n.isString()) ctx.Fail("expected layer names, item " + std::to_string(i) + " is not a string");
            int layer = Layers::NameToLayer(n.asString());
            if (layer < 0) ctx.Fail("unknown layer \"" + n.asString() + "\"");
            out.mask |= 1u << layer;
        }
    }
};

NABBER_COMPONENT(CharacterMotor, "CharacterMotor") {
    t.Field("skinWidth", &CharacterMotor::skinWidth)
        .Field("horizontalRays", &CharacterMotor::horizontalRays)
        .Field("verticalRays", &CharacterMotor::verticalRays)
        .Property("platformMask", &CharacterMotor::SetPlatformMaskNames)
        .Property("oneWayPlatformMask", &CharacterMotor::SetOneWayPlatformMaskNames);
}

namespace {
// How far below the skin a move without a vertical part looks for ground.
constexpr float kGroundProbe = 0.001f;
}

void CharacterMotor::Awake() { box_ = GetComponent<BoxCollider2D>(); }

BoxCollider2D* CharacterMotor::body() const {
    return box_ && !box_->isDestroyed() ? box_ : GetComponent<BoxCollider2D>();
}

Rect CharacterMotor::bounds() const {
    BoxCollider2D* b = body();
    if (!b) {
        Vec2 p = transform()->position();
        return {p.x, p.y, 0, 0};
    }
    return b->bounds();
}
Vec2 CharacterMotor::boundsMin() const {
    Rect r = bounds();
    return {r.x, r.y};
}
Vec2 CharacterMotor::boundsMax() const {
    Rect r = bounds();
    return {r.x + r.w, r.y + r.h};
}

void CharacterMotor::AddHit(const RaycastHit2D& hit) {
    for (auto& h : hits_)
        if (h.collider == hit.collider) return;
    hits_.push_back(hit);
}

void CharacterMotor::Move(Vec2 delta) {
    box_ = body();
    collisionState.wasGroundedLastFrame = collisionState.below;
    collisionState.Reset();
    hits_.clear();
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) {
        Log::Error("CharacterMotor on \"" + gameObject()->name() + "\": ignored a move that is not a finite number");
        delta = {0, 0};
    }
    if (box_) {
        Rect box = box_->bounds();
        if (delta.x != 0) MoveHorizontally(delta, box);
        MoveVertically(delta, box);
    }
    if (delta.x != 0 || delta.y != 0) transform()->Translate(delta);
    collisionState.becameGroundedThisFrame = collisionState.below && !collisionState.wasGroundedLastFrame;
    float dt = Time::realDeltaTime();
    if (dt > 0) velocity = delta / dt;
    ignoreOneWayPlatformsThisFrame = false;

    // Handlers may move or re-parent the body, or add handlers.
    std::vector<RaycastHit2D> hits = hits_;
    Ref<CharacterMotor> self(this);
    for (const RaycastHit2D& h : hits)
        for (size_t i = 0; i < onControllerCollidedEvent.size() && self; ++i)
            if (auto& fn = onControllerCollidedEvent[i]) fn(h);
}

void CharacterMotor::MoveHorizontally(Vec2& delta, const Rect& box) {
    const bool right = delta.x > 0;
    const float skin = std::min(skinWidth, std::min(box.w, box.h) * 0.25f);
    float rayDistance = std::fabs(delta.x) + skin;
    const Vec2 dir{right ? 1.0f : -1.0f, 0};
    const float x = right ? box.x + box.w - skin : box.x + skin;
    const float y0 = box.y + skin, y1 = box.y + box.h - skin;
    PhysicsWorld::Filter f{platformMask & ~oneWayPlatformMask, false, transform()};
    const int n = std::max(2, horizontalRays);
    for (int i = 0; i < n; ++i) {
        Vec2 origin{x, y0 + (y1 - y0) * static_cast<float>(i) / static_cast<float>(n - 1)};
        RaycastHit2D hit = PhysicsWorld::Get().Raycast(origin, dir, rayDistance, f);
        if (!hit) continue;
        rayDistance = hit.distance;
        delta.x = (hit.distance - skin) * dir.x;
        if (right) collisionState.right = true;
        else collisionState.left = true;
        AddHit(hit);
        if (rayDistance <= skin + 1e-5f) break;  // flush against it: nothing nearer matters
    }
}

void CharacterMotor::MoveVertically(Vec2& delta, const Rect& box) {
    const bool probe = delta.y == 0;
    const bool up = delta.y > 0;
    const float skin = std::min(skinWidth, std::min(box.w, box.h) * 0.25f);
    float rayDistance = probe ? skin + kGroundProbe : std::fabs(delta.y) + skin;
    const Vec2 dir{0, up ? 1.0f : -1.0f};
    const float y = up ? box.y + box.h - skin : box.y + skin;
    const float x0 = box.x + skin + delta.x, x1 = box.x + box.w - skin + delta.x;
    // One-way platforms hold only what comes down onto them. A ray that
    // starts inside one (the body rising through it) does not see it.
    unsigned mask = platformMask & ~oneWayPlatformMask;
    if (!up && !ignoreOneWayPlatformsThisFrame) mask |= oneWayPlatformMask;
    PhysicsWorld::Filter f{mask, false, transform()};
    const int n = std::max(2, verticalRays);
    for (int i = 0; i < n; ++i) {
        Vec2 origin{x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(n - 1), y};
        RaycastHit2D hit = PhysicsWorld::Get().Raycast(origin, dir, rayDistance, f);
        if (!hit) continue;
        rayDistance = hit.distance;
        if (probe) {
            collisionState.below = true;
            continue;
        }
        delta.y = (hit.distance - skin) * dir.y;
        if (up) collisionState.above = true;
        else collisionState.below = true;
        AddHit(hit);
        if (rayDistance <= skin + 1e-5f) break;
    }
}

}  // namespace engine
