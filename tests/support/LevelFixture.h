#pragma once
// A level in progress without its scene: building 1 at the given level (no
// tutorial), with the parts the level's pieces reach through shared state,
// each on request: the effect queue, the level light, the bootstrap's sound
// output and a hero body far from everything. Bus messages can be written
// down in order of arrival.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Light2D.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "items/EffectManager.h"
#include "level/LevelInfo.h"
#include "progress/SettingsInfo.h"
#include "support/EngineFixture.h"

namespace testsupport {

class LevelTest : public EngineTest {
protected:
    struct Parts {
        int level = 1;
        bool effects = true;   // an EffectManager on "Level", known to the level
        bool light = false;    // a lit level light (0.8) beside it
        bool sound = false;    // "Boot" with the sound manager and its output
        bool hero = false;     // "Hero" tagged "Player", at (100, 100)
        bool physics = false;  // the layer settings read again from the data
    };
    explicit LevelTest(Parts parts) : parts_(parts) {}
    LevelTest() = default;

    void SetUp() override {
        EngineTest::SetUp();
        engine::Time::timeScale = 1;
        if (parts_.physics) engine::Physics2D::ReloadSettings();
        GameManager::ResetStatics();
        GameData& gd = GameManager::EnsureGameData();
        gd.settingsInfo->showTutorial = false;
        gd.levelInfo->PrepareNewLevel(1, parts_.level);
        if (parts_.effects || parts_.light) {
            engine::GameObject* level = engine::NewObject("Level");
            if (parts_.effects) {
                effects = level->AddComponent<EffectManager>();
                Level().effectManager = effects;
            }
            if (parts_.light) {
                levelLight = level->AddComponent<engine::Light2D>();
                levelLight->SetIntensity(0.8f);
                Level().levelLight = levelLight;
            }
        }
        if (parts_.sound) {
            engine::GameObject* boot = engine::NewObject("Boot");
            effectsOut = boot->AddComponent<engine::AudioSource>();
            sound = boot->AddComponent<SoundManager>();
            sound->audioSource = effectsOut;
            GameManager::soundManager = sound;
        }
        if (parts_.hero) {
            // Far from everything: contacts are handed in by the tests.
            hero = engine::NewObject("Hero");
            hero->transform()->SetPosition({100, 100});
            hero->SetTag("Player");
            heroBox = hero->AddComponent<engine::BoxCollider2D>();
        }
    }
    void TearDown() override {
        GameManager::ResetStatics();
        engine::Time::timeScale = 1;
        EngineTest::TearDown();
    }

    static LevelInfo& Level() { return *GameManager::EnsureGameData().levelInfo; }

    // Writes what say makes of every message of class M into messages.
    template <class M>
    void Note(std::function<std::string(const M&)> say) {
        MsgBus::MessageBus::Instance().Subscribe<M>(
            MsgBus::MessageHandler<M>([this, say](const M& m) { messages.push_back(say(m)); }));
    }
    // A template of the game and its component T (root gets the object).
    template <class T>
    T* FromTemplate(const std::string& path, engine::GameObject** root = nullptr) {
        engine::GameObject* g = engine::Resources::Instantiate(path);
        EXPECT_NE(g, nullptr) << path;
        if (!g) return nullptr;
        if (root) *root = g;
        T* t = g->GetComponentInChildren<T>();
        EXPECT_NE(t, nullptr) << path;
        return t;
    }

    EffectManager* effects = nullptr;
    engine::Light2D* levelLight = nullptr;
    SoundManager* sound = nullptr;
    engine::AudioSource* effectsOut = nullptr;
    engine::GameObject* hero = nullptr;
    engine::BoxCollider2D* heroBox = nullptr;
    std::vector<std::string> messages;

private:
    Parts parts_;
};

}  // namespace testsupport
