#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/CommandLine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "foundation/Globals.h"
#include "items/ScoreHandler.h"
#include "support/ItemFixture.h"
#include "ui/PauseMenu.h"

namespace {

struct TimerHeard {
    std::vector<bool> running;
    void On(const MSG_TimerState& m) { running.push_back(m.running); }
};

class PickupRunTest : public testsupport::ItemTest {
protected:
    void TearDown() override {
        engine::CommandLine::Clear();
        Globals::ForceKeyboardInput = false;
        ItemTest::TearDown();
    }
};

// The level-1 descent script, played in the level scene as a player would: he
// runs to the loot first (the alarm rings, the platforms' timer starts), then
// down through the building, taking coins, a gem and the time machine on the
// way. The score text on the head-up display shows the level's score in every
// frame, rising by each coin's 10 and the gem's 50.
TEST_F(PickupRunTest, TheDescentTakesTheLootCoinsAGemAndAPickUp) {
    auto script = engine::Assets::Find("input/descent-level-1.input");
    ASSERT_TRUE(script.has_value());
    Prepare(1, false);
    // The script dawdles; the platforms rise instead of catching him.
    settings().difficultyLevel = Globals::DebuggingDifficulyLevel;
    engine::CommandLine::Set("--keyboard", "");
    engine::CommandLine::Set("--input", *script);
    engine::LogCapture log;
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("LevelScene"));
    TimerHeard heard;
    MsgBus::MessageBus::Instance().Subscribe<MSG_TimerState>(&heard, &TimerHeard::On);
    auto* hud = engine::GameObject::Find("HUD");
    ASSERT_TRUE(hud);
    auto* handler = hud->GetComponentInChildren<ScoreHandler>();
    ASSERT_TRUE(handler);
    engine::Text* text = handler->scoreText.get();
    ASSERT_TRUE(text);
    engine::Ref<engine::GameObject> holder(engine::GameObject::Find("LootHolder"));

    std::set<int32_t> rises;
    int32_t last = 0;
    int lootFrame = -1, effectFrame = -1, lootFloor = -2;
    float lootTime = -1, holderGoneTime = -1;
    for (int frame = 0; frame < 600; ++frame) {
        Frames(1);
        const int32_t score = info().levelScore();
        ASSERT_EQ(text->text, engine::Format::N0(score)) << "frame " << frame;
        ASSERT_GE(score, last);
        if (score > last) rises.insert(score - last);
        last = score;
        if (lootFrame < 0 && !heard.running.empty()) {
            lootFrame = frame;
            lootFloor = info().floorCountIndex;
            EXPECT_EQ(Sounding("Alarm"), 1);
            if (!holder) holder = engine::GameObject::Find("LootHolder");
            EXPECT_TRUE(holder) << "the holder waits for the alarm";
            lootTime = engine::Time::time;
        }
        if (lootTime >= 0 && holderGoneTime < 0 && !holder) holderGoneTime = engine::Time::time;
        if (effectFrame < 0 && !info().effectManager->activeEffects.empty()) effectFrame = frame;
    }
    // The loot first, on the top floor; the platforms' start signal once.
    ASSERT_GE(lootFrame, 0);
    EXPECT_EQ(lootFloor, 0) << "the loot is taken on the way down from the roof, frame " << lootFrame;
    EXPECT_EQ(heard.running, std::vector<bool>{true});
    // The holder goes when the 2.5 s alarm has rung (in game time).
    EXPECT_FALSE(holder);
    EXPECT_NEAR(holderGoneTime - lootTime, 2.5f, 1.5f / 60.0f);
    // Coins and a gem raised the score by their values; the time machine started its effect.
    EXPECT_TRUE(rises.count(10));
    EXPECT_TRUE(rises.count(50));
    EXPECT_GE(info().collectibleCount[1], 5);
    EXPECT_GE(info().collectibleCount[2], 1);
    EXPECT_EQ(info().collectibleCount[6], 1);
    ASSERT_GT(effectFrame, lootFrame);
    EXPECT_TRUE(log.Contains("OXLUMEN-LOG - Starting Effect Type: Clock"));
    EXPECT_GE(info().levelScore(), 125);
    MsgBus::MessageBus::Instance().Unsubscribe<MSG_TimerState>(&heard, &TimerHeard::On);
}

}  // namespace
