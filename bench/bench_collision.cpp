// One fixed step of the collision world in a tall building against a short
// one: the cost must not grow with the number of floors. Each floor holds 50
// static boxes (floor tiles, walls, one-way platforms, ladders, trigger
// zones) 5 units apart; near the top, 1,000 kinematic bodies move every step
// (half of them triggers) and 60 character motors make one move each.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"

namespace {
using namespace engine;

struct Mover : Component {
    float phase = 0;
    void FixedUpdate() override {
        phase += 0.05f;
        transform()->SetLocalPosition(transform()->localPosition() + Vec2(std::sin(phase) * 0.05f, 0));
    }
};

struct Walker : Component {
    CharacterMotor* motor = nullptr;
    float dir = 1;
    void FixedUpdate() override {
        motor->Move({dir * 0.15f, -0.2f});
        if (motor->collisionState.right || motor->collisionState.left) dir = -dir;
    }
};

GameObject* StaticBox(Transform* parent, Vec2 at, Vec2 size, int layer, bool trigger = false) {
    GameObject* go = NewObject("box", parent);
    go->SetLayer(layer);
    go->transform()->SetLocalPosition(at);
    auto* c = go->AddComponent<BoxCollider2D>();
    c->SetSize(size);
    c->SetIsTrigger(trigger);
    return go;
}

void BuildFloor(Transform* parent, float y) {
    const int ground = Layers::NameToLayer("Ground"), oneWay = Layers::NameToLayer("OneWayPlatform"),
              ladder = Layers::NameToLayer("Ladder"), trig = Layers::NameToLayer("Trigger");
    for (int i = 0; i < 40; ++i) StaticBox(parent, {-19.5f + i, y - 0.5f}, {1, 1}, ground);
    StaticBox(parent, {-20.5f, y + 2.5f}, {1, 5}, ground);
    StaticBox(parent, {20.5f, y + 2.5f}, {1, 5}, ground);
    for (int i = 0; i < 4; ++i) StaticBox(parent, {-15.0f + i * 10, y + 2.4f}, {3, 0.2f}, oneWay);
    StaticBox(parent, {-10, y + 2.5f}, {1, 5}, ladder, true);
    StaticBox(parent, {10, y + 2.5f}, {1, 5}, ladder, true);
    StaticBox(parent, {0, y + 1}, {2, 2}, trig, true);
    StaticBox(parent, {-5, y + 1}, {2, 2}, trig, true);
}

void BM_CollisionStep(benchmark::State& state) {
    Log::SetConsole(false);
    auto& rt = Runtime::Get();
    rt.Reset();
    const int floors = static_cast<int>(state.range(0));
    GameObject* building = NewObject("Building");
    for (int f = 0; f < floors; ++f) BuildFloor(building->transform(), f * 5.0f);

    // The active area: the top ten floors.
    const float top = (floors - 1) * 5.0f;
    const int enemy = Layers::NameToLayer("Enemy"), pickup = Layers::NameToLayer("PickUp"),
              player = Layers::NameToLayer("Player");
    for (int i = 0; i < 1000; ++i) {
        float y = top - (i % 10) * 5.0f + 0.5f + (i % 3) * 0.6f;
        GameObject* go = StaticBox(nullptr, {-18.0f + (i * 37 % 360) * 0.1f, y}, {0.6f, 0.6f},
                                   i % 2 ? enemy : pickup, i % 2 == 0);
        go->AddComponent<Rigidbody2D>();
        go->AddComponent<Mover>()->phase = i * 0.1f;
    }
    const unsigned platforms = Layers::GetMask({"Ground", "OneWayPlatform", "MovingPlatform"});
    for (int i = 0; i < 60; ++i) {
        GameObject* go = StaticBox(nullptr, {-15.0f + i * 0.5f, top + 1 + (i % 2)}, {0.8f, 1.6f}, player);
        go->AddComponent<Rigidbody2D>();
        auto* m = go->AddComponent<CharacterMotor>();
        m->platformMask = platforms;
        m->oneWayPlatformMask = Layers::GetMask({"OneWayPlatform"});
        go->AddComponent<Walker>()->motor = m;
    }
    const float step = Time::fixedDeltaTime;
    for (int i = 0; i < 5; ++i) rt.Tick(step);
    for (auto _ : state) rt.Tick(step);  // exactly one fixed step per frame
    state.counters["colliders"] = Physics2D::colliderCount();
    rt.Reset();
}
BENCHMARK(BM_CollisionStep)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
