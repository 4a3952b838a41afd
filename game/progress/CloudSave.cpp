#include "progress/CloudSave.h"

#include "engine/core/Log.h"
#include "foundation/Globals.h"
#include "progress/SaveFile.h"
#include "progress/SettingsInfo.h"

namespace progress::cloud {

// No saved-game service is connected in this build: the upload does not
// happen, and the cloud read falls back to the local file as the service
// does when nothing was uploaded.
void SaveSettingsInGoogleCloud(SettingsInfo&) {
    engine::Log::Error("SaveGame savedGameClient is null, cannot save game in the cloud.");
}

std::shared_ptr<SettingsInfo> GetSettingsFromGoogleCloud(SettingsInfo& settingsInfo) {
    settingsInfo.savedInGameServicesCloud();  // logs the stored flag; always false
    engine::Log::Info(
        "OXLUMEN-LOG - GetSettingsFromGoogleCloud but savedInGameServicesCloud == false so getting from local file.");
    std::string error;
    auto stored = ReadSettingsFile(Globals::SettingsFilePath, &error);
    if (!stored) {
        engine::Log::Info(error);
        engine::Log::Info("OXLUMEN-LOG - GetSettingsFromGoogleCloud returning null settingsInfo.");
        return nullptr;
    }
    SaveSettingsInGoogleCloud(*stored);
    return stored;
}

}  // namespace progress::cloud
