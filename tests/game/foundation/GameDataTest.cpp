/*
 * Checks the starting values of the shared GameData, the level label built from it, and the
 * constants and file names held in Globals. The fixture clears the GameManager statics around each
 * of its tests, so EnsureGameData starts from nothing every time. The Globals constants are read
 * without any fixture.
 */
#include <gtest/gtest.h>

#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "engine/platform/AppInfo.h"
#include "support/EngineFixture.h"

namespace {

class GameDataTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // The base class sets up first and tears down last, so both resets of the statics happen
        // while the engine fixture is in place.
        EngineTest::SetUp();
        GameManager::ResetStatics();
    }
    void TearDown() override {
        GameManager::ResetStatics();
        EngineTest::TearDown();
    }
};

TEST_F(GameDataTest, InitialValuesAndFullLevelNumber) {
    GameData& gd = GameManager::EnsureGameData();
    EXPECT_EQ(gd.defaultStartingFloorCount, 50);
    EXPECT_EQ(gd.defaultLevelFloorIncrease, 5);
    EXPECT_EQ(gd.defaultMaximumLevels, 100);
    EXPECT_EQ(gd.defaultMaximumFloors, 500);
    EXPECT_FLOAT_EQ(gd.defaultDifficultyIncrease, 0.05f);
    EXPECT_EQ(gd.buildingNumber, 1);
    EXPECT_EQ(gd.levelNumber, 1);
    // An assertion that ends the test, since the label checks below are pointless without the
    // three sub-objects.
    ASSERT_TRUE(gd.settingsInfo && gd.levelInfo && gd.inventoryInfo);
    EXPECT_EQ(gd.FullLevelNumber(), "1-1");
    gd.levelNumber = 12;
    EXPECT_EQ(gd.FullLevelNumber(), "1-12");
    // Zero is neither clamped nor rejected: the label is plain building number, dash, level
    // number.
    gd.levelNumber = 0;
    EXPECT_EQ(gd.FullLevelNumber(), "1-0");
}

TEST_F(GameDataTest, FileNamesFollowTheVersionAndDataFolder) {
    // The returned reference is not needed here; the call puts the game state in place before the
    // names are read.
    GameManager::EnsureGameData();
    const std::string v = engine::AppInfo::Version();
    EXPECT_EQ(Globals::SettingsVersion, v);
    EXPECT_EQ(Globals::SettingsFileName, "settings." + v + ".dat");
    EXPECT_EQ(Globals::SettingsFilePath, dataDir() + "/settings." + v + ".dat");
    // The placeholder path keeps {0} literally where the version stands in the real path.
    EXPECT_EQ(Globals::SettingsFilePathPlaceholder, dataDir() + "/settings.{0}.dat");
}

TEST(GlobalsTest, ConstantsAndDefaults) {
    EXPECT_FLOAT_EQ(Globals::DifficultyLevelEasy, 1.0f);
    EXPECT_FLOAT_EQ(Globals::TutorialDifficulyLevel, -3.0f);
    EXPECT_FLOAT_EQ(Globals::DebuggingDifficulyLevel, -7.0f);
    EXPECT_STREQ(Globals::LoadingText, "NABBER NED IS CHECKING\r\nOUT HIS NEXT TARGET.\r\nPLEASE WAIT...");
    EXPECT_EQ(Globals::UnselectedButtonColor, engine::Color(0.35f, 0.35f, 0.35f, 1));
    EXPECT_EQ(Globals::SavedGameDescription, "Saved game at {0}");
    EXPECT_TRUE(Globals::DebugLogEnabled);
    EXPECT_FALSE(Globals::SaveProgressInCloud);
    EXPECT_EQ(Globals::MaximumNonSkippableAds, 5);
    EXPECT_EQ(Globals::RetriesAllowedWithNoAds, 3);
    EXPECT_EQ(Globals::AdsGameId(), Globals::AdsAndroidGameId);
    EXPECT_EQ(Oxlumen::Globals::InternetCacheExpirationMinutes, 5);
}

}  // namespace
