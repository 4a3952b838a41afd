#pragma once
// The hazards' fixture: a level at 25 floors with its effect queue, a sound
// output, a hero box far from everything, and the stun and game-over
// messages written down in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "items/EffectManager.h"
#include "level/LevelInfo.h"
#include "progress/SettingsInfo.h"
#include "support/EngineFixture.h"

namespace hazardtest {

using engine::GameObject;

class HazardTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameManager::ResetStatics();
        GameData& gd = GameManager::EnsureGameData();
        gd.settingsInfo->showTutorial = false;
        gd.levelInfo->PrepareNewLevel(1, 25);
        GameObject* levelObject = engine::NewObject("Level");
        effects = levelObject->AddComponent<EffectManager>();
        Level().effectManager = effects;
        GameObject* boot = engine::NewObject("Boot");
        auto* out = boot->AddComponent<engine::AudioSource>();
        sound = boot->AddComponent<SoundManager>();
        sound->audioSource = out;
        GameManager::soundManager = sound;
        hero = engine::NewObject("Hero");
        hero->transform()->SetPosition({100, 100});
        hero->SetTag("Player");
        heroBox = hero->AddComponent<engine::BoxCollider2D>();
        auto& bus = MsgBus::MessageBus::Instance();
        bus.Subscribe<MSG_Stunned>(MsgBus::MessageHandler<MSG_Stunned>(
            [this](const MSG_Stunned& m) { messages.push_back("stunned " + std::to_string(m.stunLength)); }));
        bus.Subscribe<MSG_GameOver>(
            MsgBus::MessageHandler<MSG_GameOver>([this](const MSG_GameOver&) { messages.push_back("game over"); }));
    }
    void TearDown() override {
        GameManager::ResetStatics();
        EngineTest::TearDown();
    }
    static LevelInfo& Level() { return *GameManager::EnsureGameData().levelInfo; }
    template <class T>
    T* FromTemplate(const std::string& path, GameObject** root = nullptr) {
        GameObject* g = engine::Resources::Instantiate(path);
        EXPECT_NE(g, nullptr) << path;
        if (!g) return nullptr;
        if (root) *root = g;
        T* t = g->GetComponentInChildren<T>();
        EXPECT_NE(t, nullptr) << path;
        return t;
    }
    EffectManager* effects = nullptr;
    SoundManager* sound = nullptr;
    GameObject* hero = nullptr;
    engine::BoxCollider2D* heroBox = nullptr;
    std::vector<std::string> messages;
};

}  // namespace hazardtest
