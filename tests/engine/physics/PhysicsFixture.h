/*
 * Lets the physics tests build boxes in one line and read back the trigger callbacks they cause.
 * Box gives each object a Recorder that writes to the fixture's single log, Step runs the engine
 * for one fixed step, and TakeLog hands over the lines so far and leaves the log empty.
 */
#pragma once
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"

namespace physicstest {

// Writes every trigger callback it receives as "<self> enter <other>".
struct Recorder : engine::Component {
    // Not owned. It must be set before the first callback, because Write uses it without a check;
    // Box points it at the fixture's log.
    std::vector<std::string>* log = nullptr;
    void Write(const char* what, engine::Collider2D& other) {
        log->push_back(gameObject()->name() + " " + what + " " + other.gameObject()->name());
    }
    void OnTriggerEnter2D(engine::Collider2D& o) override { Write("enter", o); }
    void OnTriggerStay2D(engine::Collider2D& o) override { Write("stay", o); }
    void OnTriggerExit2D(engine::Collider2D& o) override { Write("exit", o); }
};

class PhysicsTest : public testsupport::EngineTest {
protected:
    struct BoxSpec {
        std::string name;
        engine::Vec2 position;
        engine::Vec2 size{1, 1};
        std::string layer = "Default";
        bool trigger = false;
        bool body = false;
    };
    void SetUp() override {
        EngineTest::SetUp();
        // Reloading for each test keeps layer names and ignored pairs changed by one test out of
        // the next.
        engine::Physics2D::ReloadSettings();
    }
    engine::GameObject* Box(const BoxSpec& s) {
        engine::GameObject* go = engine::NewObject(s.name);
        go->SetLayer(engine::Layers::NameToLayer(s.layer));
        go->transform()->SetPosition(s.position);
        auto* c = go->AddComponent<engine::BoxCollider2D>();
        c->SetSize(s.size);
        c->SetIsTrigger(s.trigger);
        if (s.body) go->AddComponent<engine::Rigidbody2D>();
        go->AddComponent<Recorder>()->log = &log;
        return go;
    }
    // One fixed step (the runtime's step is 0.02 s).
    void Step() { Frames(1, engine::Time::fixedDeltaTime); }
    std::vector<std::string> TakeLog() {
        auto out = std::move(log);
        // A moved-from vector has no guaranteed content, so it is emptied explicitly.
        log.clear();
        return out;
    }
    std::vector<std::string> log;
};

}  // namespace physicstest
