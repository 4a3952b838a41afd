#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/AnimationPlayer.h"
#include "engine/render/Light2D.h"
#include "engine/render/SpriteRenderer.h"
#include "progress/GamePreferences.h"
#include "items/Loot.h"
#include "items/LootAlarm.h"
#include "items/LootDisplay.h"
#include "support/ItemFixture.h"

namespace {

struct TimerHeard {
    std::vector<bool> running;
    void On(const MSG_TimerState& m) { running.push_back(m.running); }
};

class LootTest : public testsupport::ItemTest {
protected:
    // The top floor's loot place with its holder, as the floor file builds it.
    engine::GameObject* LootPlace(float x) {
        auto* place = engine::NewObject("LootPlace");
        place->transform()->SetPosition({x, 0.5f});
        engine::GameObject* holder = engine::Resources::Instantiate("Items/LootHolder", place->transform());
        EXPECT_TRUE(holder);
        return holder;
    }
    static engine::GameObject* Child(engine::GameObject* root, const char* path) {
        engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
};

// The loot goes in the frame it is taken, the alarm rings, the platforms'
// timer starts; the holder (the loot's parent's parent) stays, its light
// flashing, until the alarm has rung its 2.5 s, with sound effects on or off.
TEST_F(LootTest, TheLootGoesAtOnceAndItsHolderWhenTheAlarmHasRung) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        settings().playSoundEffects = sound;
        GameManager::soundManager->StopAudio();
        TimerHeard heard;
        MsgBus::MessageBus::Instance().Subscribe<MSG_TimerState>(&heard, &TimerHeard::On);
        engine::GameObject* holderObject = LootPlace(sound ? 5.0f : 25.0f);
        engine::Ref<engine::GameObject> holder(holderObject), loot(Child(holderObject, "Cushion/Loot"));
        ASSERT_TRUE(loot);
        EXPECT_EQ(loot->transform()->parent()->parent()->gameObject(), holderObject);
        auto* alarm = Child(holderObject, "AlarmLight")->GetComponent<LootAlarm>();
        Frames(2);
        EXPECT_FALSE(alarm->ringing());
        EXPECT_FALSE(alarm->glow->gameObject()->activeSelf());
        EXPECT_EQ(alarm->GetComponent<engine::SpriteRenderer>()->sprite()->name, "items/alarm_off");

        engine::GameObject* hero = Body(holderObject->transform()->position().x);
        int frames = 0;
        while (heard.running.empty() && frames < 10) Frames(1), ++frames;
        ASSERT_EQ(heard.running, std::vector<bool>{true});
        EXPECT_FALSE(loot);  // gone at the end of the frame it was taken in
        ASSERT_TRUE(holder);
        EXPECT_EQ(Sounding("Alarm"), sound ? 1 : 0);
        EXPECT_TRUE(alarm->ringing());
        EXPECT_TRUE(alarm->glow->gameObject()->activeSelf());
        auto* flash = alarm->GetComponent<engine::AnimationPlayer>();
        EXPECT_TRUE(flash->enabled());
        EXPECT_EQ(flash->currentState(), "Alarm");
        // It flashes with the bell: lit, dark, lit ... four times a second.
        std::vector<std::string> shown;
        for (int i = 0; i < 4; ++i) {
            shown.push_back(alarm->GetComponent<engine::SpriteRenderer>()->sprite()->name);
            EXPECT_FLOAT_EQ(alarm->glow->intensity, i % 2 == 0 ? alarm->glowIntensity : 0.0f);
            Frames(15);
        }
        EXPECT_EQ(shown, (std::vector<std::string>{"items/Alarm_0", "items/Alarm_1", "items/Alarm_0", "items/Alarm_1"}));

        // 2.5 s after the theft, not before.
        Frames(150 - 60 - 6);
        EXPECT_TRUE(holder);
        Frames(8);
        EXPECT_FALSE(holder);
        EXPECT_EQ(heard.running.size(), 1u);
        MsgBus::MessageBus::Instance().Unsubscribe<MSG_TimerState>(&heard, &TimerHeard::On);
        engine::DestroyImmediate(hero);
    }
}

// With reduced flashing the alarm lamp is lit and glows steadily, dimmer,
// for the whole ring.
TEST_F(LootTest, ReducedFlashingKeepsTheAlarmLightSteady) {
    GamePreferences::set_reducedFlashing(true);
    engine::GameObject* holderObject = LootPlace(5.0f);
    auto* alarm = Child(holderObject, "AlarmLight")->GetComponent<LootAlarm>();
    Frames(2);
    engine::GameObject* hero = Body(holderObject->transform()->position().x);
    for (int i = 0; i < 10 && !alarm->ringing(); ++i) Frames(1);
    ASSERT_TRUE(alarm->ringing());
    EXPECT_FALSE(alarm->GetComponent<engine::AnimationPlayer>()->enabled());
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(alarm->GetComponent<engine::SpriteRenderer>()->sprite()->name, "items/alarm_on");
        EXPECT_TRUE(alarm->glow->gameObject()->activeSelf());
        EXPECT_NEAR(alarm->glow->intensity, alarm->glowIntensity * 0.4f, 1e-5);
        Frames(7);
    }
    GamePreferences::set_reducedFlashing(false);
    engine::DestroyImmediate(hero);
}

// The loot shows its level's picture; the tutorial always the first.
TEST_F(LootTest, TheLootShowsItsLevelsPictureAndTheTutorialTheFirst) {
    struct Case {
        int level;
        bool tutorial;
        size_t picture;
    };
    for (Case c : {Case{7, false, 6}, Case{1, false, 0}, Case{100, false, 99}, Case{0, true, 0}, Case{0, false, 0}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.tutorial ? " tutorial" : ""));
        Prepare(c.level, c.tutorial);
        engine::GameObject* holder = LootPlace(0);
        Frames(1);
        auto* renderer = Child(holder, "Cushion/Loot")->GetComponent<engine::SpriteRenderer>();
        const auto& pictures = GameManager::EnsureGameData().lootItems;
        ASSERT_GT(pictures.size(), c.picture);
        EXPECT_EQ(renderer->sprite(), pictures[c.picture]);
        engine::DestroyImmediate(holder->transform()->parent()->gameObject());
    }
    // Past the last picture the pictures come again in turn, without a word.
    Prepare(150, false);
    engine::LogCapture log;
    engine::GameObject* holder = LootPlace(0);
    Frames(1);
    EXPECT_EQ(Child(holder, "Cushion/Loot")->GetComponent<engine::SpriteRenderer>()->sprite()->name, "LootItems/Level050");
    EXPECT_FALSE(log.Contains("loot picture"));
}

}  // namespace
