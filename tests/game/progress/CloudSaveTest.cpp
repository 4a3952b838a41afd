// The record's cloud copy as a saved game of the local game service.
#include <gtest/gtest.h>

#include "engine/platform/Preferences.h"
#include "engine/platform/Storage.h"
#include "foundation/Globals.h"
#include "game/services/ServicesFixture.h"
#include "progress/CloudSave.h"
#include "progress/SaveFile.h"

namespace {

using namespace servicestest;

// Each test works on the record that GameManager::gameData holds, through a shared pointer, so
// what a test sets here is what the upload code sees. The cloud switch is a global and starts off;
// a test that turns it on relies on TearDown to turn it off again, or the next test would upload
// too.
class CloudSaveTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        GameManager::EnsureGameData();
        settings = GameManager::gameData->settingsInfo;
    }
    void TearDown() override {
        Globals::SaveProgressInCloud = false;
        // The fixture lets go of the record before the base class tears down, so it does not keep
        // the record alive past that.
        settings.reset();
        ServicesTest::TearDown();
    }
    std::shared_ptr<SettingsInfo> settings;
};

// Sign-in and opt-in are both given, so the switch in Globals is the one condition left that can
// hold the upload back.
TEST_F(CloudSaveTest, DefaultConfigurationSavesOnlyTheLocalFile) {
    ASSERT_TRUE(SignIn());
    settings->set_optedInGameServicesCloud(true);
    settings->SaveSettings();
    EXPECT_TRUE(engine::Storage::Exists(Globals::SettingsFilePath));
    EXPECT_TRUE(client->store().SavedGames().empty());
    EXPECT_FALSE(log.Contains("OpenWithAutomaticConflictResolution"));
}

TEST_F(CloudSaveTest, CloudModeUploadsTheRecordAndReadsItBack) {
    ASSERT_TRUE(SignIn());
    settings->set_optedInGameServicesCloud(true);
    Globals::SaveProgressInCloud = true;
    settings->coinBalance = 321;
    settings->rewardsAccepted = 4;
    // Cleared so that the log checks below can be met only by lines this save writes.
    log.Clear();
    settings->SaveSettings();
    EXPECT_TRUE(engine::Storage::Exists(Globals::SettingsFilePath));  // the game must play offline
    EXPECT_TRUE(log.Contains("OXLUMEN-LOG - SaveSettingsInGoogleCloud GameManager.gameServices.SaveGame Success"));
    EXPECT_EQ(engine::Preferences::GetInt("SavedInGameServicesCloud"), 1);
    auto row = client->store().SavedGame(Globals::SettingsFileName);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->description, "Saved game at 12/24/2026 20:00:00");
    EXPECT_EQ(row->played, settings->totalTimePlayed);
    // The flag records the upload but still reads false.
    EXPECT_FALSE(settings->savedInGameServicesCloud());
    EXPECT_TRUE(log.Contains("OXLUMEN-LOG - GET savedInGameServicesCloud True"));

    log.Clear();
    auto back = progress::cloud::GetSettingsInfoFromGoogleCloud();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->coinBalance, 321);
    EXPECT_EQ(back->rewardsAccepted, 4);
    EXPECT_EQ(back->DeviceId, settings->DeviceId);
    // Encoding the record that was read back gives the stored bytes again, so the round trip loses
    // nothing, also in fields not compared above.
    EXPECT_EQ(SettingsInfo::ToByteArray(*back), row->data);
    auto lines = GameLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "OXLUMEN-LOG - User authenticated at 12/24/2026 20:00:00");
    EXPECT_TRUE(log.Contains("OXLUMEN-LOG - Deserialize SettingsInfo data.Lenght " + std::to_string(row->data.size())));
    EXPECT_TRUE(log.Contains("OXLUMEN-LOG - Deserialization successful."));
}

TEST_F(CloudSaveTest, ReadBackOfBytesThatAreNoRecordYieldsNone) {
    ASSERT_TRUE(SignIn());
    SaveGameData d;
    d.Filename = Globals::SettingsFileName;
    // Stored under the record's own file name, so the read finds a saved game and fails only when
    // it decodes the three bytes.
    GameServices::SaveGame(d, {1, 2, 3}, nullptr);
    log.Clear();
    EXPECT_FALSE(progress::cloud::GetSettingsInfoFromGoogleCloud());
    EXPECT_TRUE(log.Contains("Error when reading SettingsInfo byte array: "));
    EXPECT_FALSE(log.Contains("Deserialization successful."));
}

TEST_F(CloudSaveTest, UploadWhileSignedOutLeavesTheFlagAsItWas) {
    // Preset to 1, because an upload that wrote 0 on failure could not be told from one that left
    // an unset flag alone.
    engine::Preferences::SetInt("SavedInGameServicesCloud", 1);
    progress::cloud::SaveSettingsInGoogleCloud(*settings);
    EXPECT_EQ(engine::Preferences::GetInt("SavedInGameServicesCloud"), 1);
    EXPECT_FALSE(log.Contains("SaveSettingsInGoogleCloud GameManager.gameServices.SaveGame"));
    // Signed out, 50 checks and no wait between them.
    log.Clear();
    EXPECT_FALSE(progress::cloud::GetSettingsInfoFromGoogleCloud());
    int checks = 0;
    // rfind with position 0 matches only at the start of the line, so the time that follows the
    // prefix does not matter.
    for (auto& l : GameLines()) checks += l.rfind("OXLUMEN-LOG - User not authenticated at ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(checks, 50);
    EXPECT_TRUE(log.Contains("OXLUMEN-LOG - LoadGameData - FAILED. (status != SavedGameRequestStatus.Success)"));
}

}  // namespace
