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
}  // namespace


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
        if (h.collider == hit.collider) {
            if (hit.distance < h.distance) h = hit;  // keep its place, take the nearer point
            return;
        }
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
        if (delta.x != 0) CastRays(delta, box, true);
        CastRays(delta, box, false);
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
            if (auto fn = onControllerCollidedEvent[i]) fn(h);
}

namespace {
// Rays after the first hit reach a hair past it, so every surface the body
// ends up touching is reported, not only the one the first ray met.
constexpr float kReach = 1e-4f;
}  // namespace

void CharacterMotor::CastRays(Vec2& delta, const Rect& box, bool horizontal) {
    const float skin = std::min(skinWidth, std::min(box.w, box.h) * 0.25f);
    const float move = horizontal ? delta.x : delta.y;
    const bool probe = move == 0;  // only the vertical pass runs without a move
    const float sign = (move > 0) ? 1.0f : -1.0f;
    const Vec2 dir = horizontal ? Vec2{sign, 0} : Vec2{0, sign};
    float limit = probe ? skin + kGroundProbe : std::fabs(move) + skin;

    unsigned mask = platformMask & ~oneWayPlatformMask;
    // One-way platforms hold only what comes down onto them; a ray that starts
    // inside one (the body rising through it) does not see it.
    if (!horizontal && sign < 0 && !ignoreOneWayPlatformsThisFrame) mask |= oneWayPlatformMask;
    PhysicsWorld::Filter f{mask, false, transform()};

    Vec2 from, to;
    if (horizontal) {
        float x = sign > 0 ? box.x + box.w - skin : box.x + skin;
        from = {x, box.y + skin};
        to = {x, box.y + box.h - skin};
    } else {
        float y = sign > 0 ? box.y + box.h - skin : box.y + skin;
        from = {box.x + skin + delta.x, y};
        to = {box.x + box.w - skin + delta.x, y};
    }
    const int n = std::max(2, horizontal ? horizontalRays : verticalRays);
    // Everything any of the rays could reach, found once.
    const float reach = limit + kReach;
    Vec2 far = dir * reach;
    PhysicsWorld::Get().Gather({std::min(from.x, to.x + far.x), std::min(from.y, to.y + far.y)},
                               {std::max(to.x, from.x + far.x), std::max(to.y, from.y + far.y)}, f, near_);
    // Feet already below a one-way platform's top (sunk in by a drop shorter
    // than the skin): it no longer holds them, and what lies beyond still does.
    if (!horizontal && sign < 0 && (mask & oneWayPlatformMask))
        PhysicsWorld::Get().DropTopsAbove(near_, oneWayPlatformMask, box.y + kReach);
    if (near_.empty()) return;
    const size_t firstHit = hits_.size();
    bool hitAny = false;
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n - 1);
        Vec2 origin = from + (to - from) * t;
        RaycastHit2D hit = PhysicsWorld::Get().RaycastGathered(near_, origin, dir, limit + (hitAny ? kReach : 0));
        if (!hit) continue;
        hitAny = true;
        if (hit.distance < limit) limit = hit.distance;
        AddHit(hit);
    }
    if (!hitAny) return;
    // Drop hits the body stopped short of.
    hits_.erase(std::remove_if(hits_.begin() + static_cast<std::ptrdiff_t>(firstHit), hits_.end(),
                               [&](const RaycastHit2D& h) { return h.distance > limit + 2 * kReach; }),
                hits_.end());
    if (horizontal) {
        delta.x = (limit - skin) * sign;
        (sign > 0 ? collisionState.right : collisionState.left) = true;
    } else if (probe) {
        collisionState.below = true;
        hits_.resize(firstHit);  // standing still is not a new contact
    } else {
        delta.y = (limit - skin) * sign;
        (sign > 0 ? collisionState.above : collisionState.below) = true;
    }
}

}  // namespace engine
