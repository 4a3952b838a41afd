/*
 * Checks the per-level state that is set up before a building is generated: floor count, lighting,
 * random seed, counters and the time text. The tests compare the prepared generator with one
 * seeded by hand, because the seed decides the building that follows. They also dirty the state
 * and prepare again, to show that nothing carries over and that a repeated level starts from the
 * same numbers.
 */
#include <gtest/gtest.h>

#include "engine/platform/Random.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "level/LevelInfo.h"
#include "level/LevelParameters.h"
#include "progress/SettingsInfo.h"
#include "support/EngineFixture.h"

namespace {

class LevelInfoTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameManager::ResetStatics();
        // Must follow the reset: both pointers are borrowed from the game data made here and are
        // valid only until the statics are reset again in TearDown.
        gd = &GameManager::EnsureGameData();
        info = gd->levelInfo.get();
    }
    void TearDown() override {
        GameManager::ResetStatics();
        EngineTest::TearDown();
    }
    // The first draws of the generator a seed gives.
    static std::vector<int> Draws(engine::Random& r) {
        // Drawing moves the generator on by eight numbers, so a second call on the same one gives
        // different values.
        std::vector<int> out;
        for (int i = 0; i < 8; ++i) out.push_back(r.NextInt(0, 1000));
        return out;
    }
    GameData* gd = nullptr;
    LevelInfo* info = nullptr;
};

TEST_F(LevelInfoTest, EmptyUntilPrepared) {
    EXPECT_FALSE(info->rnd);
    EXPECT_TRUE(info->collectibleCount.empty());
    EXPECT_EQ(info->levelScore(), 0);
}

TEST_F(LevelInfoTest, PrepareNewLevelFloorsSeedAndLighting) {
    gd->settingsInfo->showTutorial = false;
    struct Case { int level; int floors; bool lit; };
    // Floors are 45 + 5 * level, capped at 500: level 1 gives 50, level 90 gives 495, level 91
    // just reaches 500 and level 95 would be 520 without the cap. The dark levels in the table are
    // the multiples of five.
    const Case cases[] = {{1, 50, true}, {2, 55, true}, {5, 70, false}, {10, 95, false}, {90, 495, false},
                          {91, 500, true}, {95, 500, false}, {99, 500, true}, {100, 500, false}};
    for (const Case& c : cases) {
        info->PrepareNewLevel(1, c.level);
        EXPECT_EQ(gd->levelNumber, c.level);
        EXPECT_EQ(info->totalFloors(), c.floors) << c.level;
        EXPECT_EQ(info->litLevel, c.lit) << c.level;
        // The seed is the floor count plus 100, so level 1 uses 150. From level 91 on the capped
        // count makes it 600 for each level in the table.
        engine::Random expected(c.floors + 100);
        EXPECT_EQ(Draws(*info->rnd), Draws(expected)) << c.level;
    }
    for (int level = 91; level <= 100; ++level) {
        info->PrepareNewLevel(1, level);
        EXPECT_EQ(info->totalFloors(), 500);
    }
}

TEST_F(LevelInfoTest, TutorialIsALitBuildingOf35Floors) {
    gd->settingsInfo->showTutorial = true;
    info->PrepareNewLevel(1, 0);
    EXPECT_EQ(info->totalFloors(), 35);
    EXPECT_TRUE(info->litLevel);
    engine::Random expected(135);
    EXPECT_EQ(Draws(*info->rnd), Draws(expected));
    EXPECT_EQ(gd->FullLevelNumber(), "1-0");
}

TEST_F(LevelInfoTest, PrepareResetsCountersAndHeroModifiers) {
    gd->settingsInfo->showTutorial = false;
    info->PrepareNewLevel(1, 3);
    // Every value set from here on differs from its prepared value, so a reset that forgot one
    // would show below.
    info->movementSpeedMultiplier = 0;
    info->playerColor = engine::Color(1, 0, 0, 1);
    info->floorCountIndex = 12;
    info->levelTimeRaw = 80;
    info->collectibleCount[3] = 2;
    info->levelScores[1] = 40;
    info->levelScores[2] = 60;
    info->gameEntities[17] = 4;
    EXPECT_EQ(info->levelScore(), 100);
    info->PrepareNewLevel(1, 3);
    EXPECT_FLOAT_EQ(info->movementSpeedMultiplier, 1.0f);
    EXPECT_EQ(info->playerColor, engine::Color::White());
    // Starts one below zero so that the first floor counted gets index 0.
    EXPECT_EQ(info->floorCountIndex, -1);
    EXPECT_FLOAT_EQ(info->levelTimeRaw, 0);
    EXPECT_EQ(info->collectibleCount, std::vector<int32_t>(10, 0));
    EXPECT_EQ(info->levelScores, std::vector<int32_t>(10, 0));
    EXPECT_EQ(info->gameEntities, std::vector<int32_t>(18, 0));
    EXPECT_EQ(info->levelScore(), 0);
}

// The result scenes hold the counters of the level just played across "play
// again": preparing the next level must leave their arrays alone.
TEST_F(LevelInfoTest, HeldCountersKeepTheirCountsWhenANewLevelIsPrepared) {
    gd->settingsInfo->showTutorial = false;
    info->PrepareNewLevel(1, 3);
    // These copies must share storage with the level's own arrays: the writes that follow are
    // expected to show through them.
    auto heldCounts = info->collectibleCount;
    auto heldScores = info->levelScores;
    auto heldEntities = info->gameEntities;
    info->collectibleCount[3] = 2;  // the level goes on after the reader took hold
    info->levelScores[1] = 40;
    info->gameEntities[17] = 4;
    EXPECT_EQ(heldCounts[3], 2);
    EXPECT_EQ(heldScores[1], 40);
    EXPECT_EQ(heldEntities[17], 4);

    // Preparing has to give the level new arrays. Zeroing the old ones in place would wipe the
    // held counts too.
    info->PrepareNewLevel(1, 3);
    EXPECT_EQ(heldCounts[3], 2);
    EXPECT_EQ(heldScores[1], 40);
    EXPECT_EQ(heldEntities[17], 4);
    EXPECT_EQ(info->collectibleCount[3], 0);
    EXPECT_EQ(info->levelScores[1], 0);
    EXPECT_EQ(info->gameEntities[17], 0);
    info->levelScores[1] = 5;
    EXPECT_EQ(heldScores[1], 40);
}

TEST_F(LevelInfoTest, RestartGivesTheSameBuilding) {
    gd->settingsInfo->showTutorial = false;
    info->PrepareNewLevel(1, 7);
    // The eight draws leave the generator advanced, so the lists match only if the second
    // preparation seeds it again.
    auto first = Draws(*info->rnd);
    info->PrepareNewLevel(1, 7);
    EXPECT_EQ(Draws(*info->rnd), first);
}

TEST_F(LevelInfoTest, LevelTimeText) {
    struct Case { float seconds; const char* text; };
    // Seconds are cut, not rounded, and not padded: 65.7 is one minute and 5.7 seconds, shown as
    // 1:5. Minutes run past 59 without an hour part, so 3600 is 60:0.
    const Case cases[] = {{0, "0:0"}, {65.7f, "1:5"}, {59.99f, "0:59"}, {3599.9f, "59:59"}, {3600, "60:0"}};
    for (const Case& c : cases) {
        info->levelTimeRaw = c.seconds;
        EXPECT_EQ(info->levelTime(), c.text) << c.seconds;
    }
}

TEST(LevelParametersTest, StoresItsArgumentsWithAnEmptyBudget) {
    LevelParameters p(true, 95);
    EXPECT_TRUE(p.litLevel);
    EXPECT_EQ(p.numFloors, 95);
    EXPECT_EQ(p.genCount, std::vector<int32_t>(10, 0));
}

}  // namespace
