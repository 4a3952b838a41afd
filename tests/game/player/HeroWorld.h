#pragma once
// The hero on the engine's collision world and character motor, with a few
// boxes to stand on: floors (solid, one-way or moving platforms), walls and
// ladders. His box is 0.8 x 1.4 with the object's origin at his feet.
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/AnimationPlayer.h"
#include "engine/render/Art.h"
#include "engine/render/SpriteRenderer.h"
#include "player/PlayerController.h"
#include "support/EngineFixture.h"

namespace heroworld {

constexpr float kHalfWidth = 0.4f, kHeight = 1.4f;

inline engine::GameObject* Box(const char* name, engine::Vec2 centre, engine::Vec2 size, const char* layer,
                               bool trigger = false) {
    auto* go = engine::NewObject(name);
    go->SetLayer(engine::Layers::NameToLayer(layer));
    go->transform()->SetPosition(centre);
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize(size);
    if (trigger) box->SetIsTrigger(true);
    return go;
}
// A slab one unit thick whose top is at y.
inline engine::GameObject* Floor(float y, float x0 = -100, float x1 = 100, const char* layer = "Ground") {
    return Box(layer, {(x0 + x1) / 2, y - 0.5f}, {x1 - x0, 1}, layer);
}
// A wall whose left face is at x.
inline engine::GameObject* Wall(float x, float y0 = -100, float y1 = 100) {
    return Box("Wall", {x + 0.5f, (y0 + y1) / 2}, {1, y1 - y0}, "Ground");
}
inline engine::GameObject* Ladder(engine::Vec2 min, engine::Vec2 max) {
    return Box("Ladder", (min + max) * 0.5f, max - min, "Ladder", true);
}

// The hero as the level scene builds him: box, kinematic body, motor,
// controller, and his animation player on the same object.
inline PlayerController* MakeHero(engine::Vec2 feet) {
    auto* go = engine::NewObject("Hero");
    go->SetTag("Player");
    go->SetLayer(engine::Layers::NameToLayer("Player"));
    go->transform()->SetPosition(feet);
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize({2 * kHalfWidth, kHeight});
    box->SetOffset({0, kHeight / 2});
    go->AddComponent<engine::Rigidbody2D>();
    auto* m = go->AddComponent<engine::CharacterMotor>();
    m->platformMask = engine::Layers::GetMask({"Ground", "OneWayPlatform", "MovingPlatform"});
    m->oneWayPlatformMask = engine::Layers::GetMask({"OneWayPlatform"});
    go->AddComponent<engine::SpriteRenderer>();
    go->AddComponent<engine::AnimationPlayer>()->SetAnimations(engine::AnimationLibrary::Get("hero"));
    auto* pc = go->AddComponent<PlayerController>();
    pc->animationManager->RegisterHeroAnimations();
    return pc;
}

inline InputValues Keys(bool left, bool right, bool jump = false, bool up = false, bool down = false) {
    InputValues v;
    v.leftInput = left;
    v.rightInput = right;
    v.jumpInput = jump;
    v.verticalUpInput = up;
    v.verticalDownInput = down;
    return v;
}
inline const InputValues kNone{};
inline InputValues Right() { return Keys(false, true); }
inline InputValues Left() { return Keys(true, false); }
inline InputValues Jump() { return Keys(false, false, true); }
inline InputValues Up() { return Keys(false, false, false, true); }
inline InputValues Down() { return Keys(false, false, false, false, true); }

class HeroTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Physics2D::ReloadSettings();
        engine::Time::timeScale = 1;
        engine::Time::deltaTime = 1.0f / 60;
    }
    void TearDown() override {
        engine::Time::timeScale = 1;
        EngineTest::TearDown();
    }
    PlayerController* Hero(engine::Vec2 feet) { return pc = MakeHero(feet); }
    // One frame of `seconds` real time at the given time scale.
    void Step(const InputValues& in, float scale = 1, float seconds = 1.0f / 60) {
        engine::Time::timeScale = scale;
        engine::Time::deltaTime = seconds * scale;
        pc->Run(in);
    }
    void Steps(int n, const InputValues& in = kNone, float scale = 1) {
        for (int i = 0; i < n; ++i) Step(in, scale);
    }
    engine::Vec2 feet() const { return pc->transform()->position(); }
    MovementState state() const { return pc->movementData.movementState; }
    engine::CharacterMotor& motor() const { return *pc->characterController.get(); }
    std::string anim() const { return pc->animationManager->animator.get()->currentState(); }

    PlayerController* pc = nullptr;
};

}  // namespace heroworld
