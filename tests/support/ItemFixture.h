#pragma once
#include <gtest/gtest.h>

#include <string>

#include "audio/SoundManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "items/EffectManager.h"
#include "level/LevelInfo.h"
#include "progress/SettingsInfo.h"
#include "services/Connectivity.h"
#include "support/EngineFixture.h"

namespace testsupport {

// A prepared level with the bootstrap's sound, an effect queue and a body
// tagged "Player" that takes whatever is placed on it.
class ItemTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameManager::ResetStatics();
        Oxlumen::Networking::Connectivity::SetProbe([](const std::string&) { return false; });
        ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("Bootstrap"));
        Frames(1);
        ASSERT_TRUE(GameManager::soundManager.get());
        Prepare(1, false);
        auto* level = engine::NewObject("Level");
        effects = level->AddComponent<EffectManager>();
        info().effectManager = effects;
    }
    void TearDown() override {
        Oxlumen::Networking::Connectivity::SetProbe(nullptr);
        EngineTest::TearDown();
        GameManager::ResetStatics();
    }
    static void Prepare(int levelNumber, bool tutorial) {
        GameData& gd = GameManager::EnsureGameData();
        gd.settingsInfo->showTutorial = tutorial;
        gd.levelInfo->PrepareNewLevel(gd.buildingNumber, levelNumber);
    }
    static LevelInfo& info() { return *GameManager::EnsureGameData().levelInfo; }
    static SettingsInfo& settings() { return *GameManager::EnsureGameData().settingsInfo; }

    // A body at x that touches items placed there; tagged "Player" unless told.
    engine::GameObject* Body(float x, const std::string& tag = "Player") {
        auto* go = engine::NewObject(tag == "Player" ? "Hero" : "Other");
        go->SetTag(tag);
        go->SetLayer(10);
        go->transform()->SetPosition({x, 0});
        go->AddComponent<engine::BoxCollider2D>()->SetSize({0.7f, 1.5f});
        go->AddComponent<engine::Rigidbody2D>();
        return go;
    }
    // An item template placed at x (under parent when given).
    static engine::GameObject* Place(const std::string& path, float x, engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::Resources::Instantiate(path, parent);
        // A fatal assertion cannot be used in a function that returns a value, so a missing
        // template is reported and null is returned; the caller must allow for that.
        EXPECT_TRUE(go) << path;
        if (go) go->transform()->SetPosition({x, 0});
        return go;
    }
    // How many one-shots of a clip are sounding.
    static int Sounding(const std::string& clip) {
        int n = 0;
        // The comparison adds 0 or 1, and the clip is tested for null before its name is read.
        for (auto& v : GameManager::soundManager->audioSource->PlayingOneShots()) n += v.clip && v.clip->name() == clip;
        return n;
    }

    EffectManager* effects = nullptr;
};

}  // namespace testsupport
