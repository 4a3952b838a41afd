/*
 * Wraps the engine's motor and animation player in the small interfaces the hero code uses. Each
 * factory looks for its component on the hero and returns an adapter owned by the caller, or null.
 * The adapters hold references that are checked at each use, and parts whose engine headers are
 * absent are left out of the build.
 */
#include "player/HeroBody.h"

#include "engine/core/GameObject.h"

#if __has_include("engine/physics/CharacterMotor.h")
#include "engine/physics/CharacterMotor.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
// Set only when the motor header is found; otherwise EngineMotor drops out and MakeHeroMotor
// returns null.
#define NABBER_HERO_MOTOR 1
#endif
#if __has_include("engine/render/AnimationPlayer.h")
#include "engine/render/AnimationPlayer.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#define NABBER_HERO_RENDER 1
#endif

namespace {
// A mask has one bit per layer, so this one matches layer 12 alone.
constexpr unsigned kLadderMask = 1u << 12;

#ifdef NABBER_HERO_MOTOR
// Forwards to the character motor. Once the reference is null, commands do nothing and queries
// answer zero or false.
class EngineMotor : public HeroMotor {
public:
    explicit EngineMotor(engine::CharacterMotor& m) : motor_(&m), alive_(std::make_shared<bool>(true)) {
        // The handler put into the motor's event captures this, and the motor may outlive the
        // adapter. The weak pointer expires together with alive_, so a late collision returns
        // before it touches the destroyed adapter.
        std::weak_ptr<bool> alive = alive_;
        m.onControllerCollidedEvent.push_back([this, alive](const engine::RaycastHit2D& hit) {
            // The expiry test must come first, because onCollided is itself read through this.
            if (alive.expired() || !onCollided) return;
            if (engine::GameObject* go = hit.gameObject()) onCollided(*go);
        });
    }
    void Move(engine::Vec2 d) override { if (auto* m = motor_.get()) m->Move(d); }
    engine::Vec2 velocity() const override { return motor_ ? motor_->velocity : engine::Vec2{}; }
    bool isGrounded() const override { return motor_ && motor_->isGrounded(); }
    bool collidedRight() const override { return motor_ && motor_->collisionState.right; }
    bool collidedLeft() const override { return motor_ && motor_->collisionState.left; }
    bool becameGroundedThisFrame() const override { return motor_ && motor_->collisionState.becameGroundedThisFrame; }
    void SetPassThroughOneWay() override { if (auto* m = motor_.get()) m->ignoreOneWayPlatformsThisFrame = true; }
    engine::Vec2 boundsMin() const override { return motor_ ? motor_->boundsMin() : engine::Vec2{}; }
    engine::Vec2 boundsMax() const override { return motor_ ? motor_->boundsMax() : engine::Vec2{}; }
    engine::GameObject* OverlapLadder(engine::Vec2 min, engine::Vec2 max) override {
        engine::Collider2D* c = engine::Physics2D::OverlapArea(min, max, kLadderMask);
        return c ? c->gameObject() : nullptr;
    }

private:
    engine::Ref<engine::CharacterMotor> motor_;
    std::shared_ptr<bool> alive_;
};
#endif

#ifdef NABBER_HERO_RENDER
class EngineAnimator : public HeroAnimator {
public:
    // The player is kept as a reference, not owned, and is tested before each call.
    explicit EngineAnimator(engine::AnimationPlayer& p) : player_(&p) {}
    void SetSpeed(float s) override { if (auto* p = player_.get()) p->SetSpeed(s); }
    void Play(const std::string& state) override { if (auto* p = player_.get()) p->Play(state); }

private:
    engine::Ref<engine::AnimationPlayer> player_;
};
#endif
}  // namespace

std::unique_ptr<HeroMotor> MakeHeroMotor([[maybe_unused]] engine::GameObject& hero) {
#ifdef NABBER_HERO_MOTOR
    if (auto* m = hero.GetComponent<engine::CharacterMotor>()) return std::make_unique<EngineMotor>(*m);
#endif
    return nullptr;
}

std::unique_ptr<HeroAnimator> MakeHeroAnimator([[maybe_unused]] engine::GameObject& hero) {
#ifdef NABBER_HERO_RENDER
    // The animation player is searched for among the children too, whereas the motor must sit on
    // the hero object itself.
    if (auto* p = hero.GetComponentInChildren<engine::AnimationPlayer>()) return std::make_unique<EngineAnimator>(*p);
#endif
    return nullptr;
}

engine::SpriteRenderer* FindHeroSpriteRenderer([[maybe_unused]] engine::GameObject& hero) {
#ifdef NABBER_HERO_RENDER
    return hero.GetComponentInChildren<engine::SpriteRenderer>();
#else
    return nullptr;
#endif
}

bool ReadCameraView([[maybe_unused]] engine::GameObject& cameraObject, [[maybe_unused]] float& orthographicSize,
                    [[maybe_unused]] float& aspect) {
#ifdef NABBER_HERO_RENDER
    auto* cam = cameraObject.GetComponent<engine::Camera>();
    if (!cam) return false;
    orthographicSize = cam->orthographicSize;
    int w = engine::Screen::width(), h = engine::Screen::height();
    // A height of zero cannot be divided by, so 16:9 is used then; 1280 by 800 gives 1.6.
    aspect = h > 0 ? float(w) / float(h) : 16.0f / 9.0f;
    return true;
#else
    return false;
#endif
}
