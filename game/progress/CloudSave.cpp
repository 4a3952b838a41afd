/*
 * Sends the settings record to the game service as a saved game and reads records back, from that
 * service or from the local file. An upload turns the record into bytes, and its completion stores
 * whether it worked. Both readers hand back a new record or null and leave it to the caller to
 * install it.
 */
#include "progress/CloudSave.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "foundation/Globals.h"
#include "progress/SaveFile.h"
#include "progress/SettingsInfo.h"
#include "services/GameServices.h"

namespace progress::cloud {

namespace {
void LogLine(const std::string& text) { engine::Log::Info("OXLUMEN-LOG - " + text); }
}  // namespace

void SetSavedInCloud(bool value) { SettingsInfo(SettingsInfo::ZeroInit{}).set_savedInGameServicesCloud(value); }

void SaveSettingsInGoogleCloud(SettingsInfo& settingsInfo) {
    // The stamp comes first because the upload takes its description, its timestamp and its bytes
    // from the record as it stands then.
    StampForSave(settingsInfo);
    UploadToSavedGame(settingsInfo);
}

void UploadToSavedGame(const SettingsInfo& settingsInfo) {
    Oxlumen::Gaming::SaveGameData data;
    data.Filename = Globals::SettingsFileName;
    data.Description =
        engine::Format::Compose(Globals::SavedGameDescription, {engine::Format::DateTimeText(settingsInfo.lastDateSaved)});
    data.LastModifiedTimestamp = settingsInfo.lastDateSaved;
    data.TotalTimePlayed = settingsInfo.totalTimePlayed;
    // The bytes are made before the call and the callback captures nothing, so it never touches
    // the record that was sent.
    Oxlumen::Gaming::GameServices::SaveGame(data, SettingsInfo::ToByteArray(settingsInfo), [](bool success) {
        if (success) {
            LogLine("SaveSettingsInGoogleCloud GameManager.gameServices.SaveGame Success");
            SetSavedInCloud(true);
        } else {
            SetSavedInCloud(false);
            LogLine("SaveSettingsInGoogleCloud GameManager.gameServices.SaveGame NO Success");
        }
    });
}

// The argument is only asked for its flag; the result is a separate record read from the local
// file, or null with the reason logged when that read fails.
std::shared_ptr<SettingsInfo> GetSettingsFromGoogleCloud(SettingsInfo& settingsInfo) {
    settingsInfo.savedInGameServicesCloud();  // logs the stored flag; always false
    LogLine("GetSettingsFromGoogleCloud but savedInGameServicesCloud == false so getting from local file.");
    std::string error;
    auto stored = ReadSettingsFile(Globals::SettingsFilePath, &error);
    if (!stored) {
        engine::Log::Info(error);
        LogLine("GetSettingsFromGoogleCloud returning null settingsInfo.");
        return nullptr;
    }
    // Not uploaded here: the cloud copy may hold newer progress that has not
    // been read yet; the sync sends this record once it has compared the two.
    return stored;
}

std::shared_ptr<SettingsInfo> GetSettingsInfoFromGoogleCloud() {
    using Oxlumen::Gaming::GameServices;
    // Up to 50 checks run back to back, ending at the first that finds the user signed in; the
    // read below is tried whatever the outcome.
    for (int check = 0; check < 50; ++check) {
        bool authenticated = GameServices::Client().IsAuthenticated();
        LogLine(std::string(authenticated ? "User authenticated at " : "User not authenticated at ") +
                engine::Format::DateTimeText(engine::Clock::LocalNow()));
        if (authenticated) break;
    }
    // The callback shares ownership of this slot, so it can still write to it after this function
    // has returned; a record arriving that late is freed with the slot.
    auto record = std::make_shared<std::shared_ptr<SettingsInfo>>();
    GameServices::OpenSavedGame(Globals::SettingsFileName, [record](bool success, const std::vector<uint8_t>& data) {
        if (!success) {
            LogLine("LoadGameData - FAILED. (status != SavedGameRequestStatus.Success)");
            return;
        }
        LogLine("LoadGameData SUCCEEDED. (status == SavedGameRequestStatus.Success)");
        LogLine("Deserialize SettingsInfo data.Lenght " + std::to_string(data.size()));
        *record = SettingsInfo::FromByteArray(data);
        // FromByteArray has logged why when it yields none.
        if (*record) LogLine("Deserialization successful.");
    });
    // Null covers three cases the caller cannot tell apart: the read failed, the bytes gave no
    // record, or the callback has not run yet.
    return *record;
}

}  // namespace progress::cloud
