// Loading and saving of the progress record. This first cut keeps the record
// in memory only: loading keeps the fresh record, saving stamps it. The save
// file proper replaces this file.
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Storage.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "progress/SettingsInfo.h"

void SettingsInfo::LoadSettings() {
    engine::Log::Info("OXLUMEN-LOG - LoadSettings() at " + engine::Format::DateTimeText(engine::Clock::LocalNow()));
    bool exists = engine::Storage::Exists(Globals::SettingsFilePath);
    engine::Log::Info("OXLUMEN-LOG - File.Exists(Globals.SettingsFilePath) => " + engine::Format::Bool(exists));
    SetDifficultyLevel();
}

void SettingsInfo::SaveSettings() { SaveSettingsLocally(); }

void SettingsInfo::SaveSettingsLocally() {
    lastDateSaved = engine::Clock::UtcNow();
    settingsVersion = Globals::SettingsVersion;
    totalTimePlayed = totalTimePlayed + engine::TimeSpan{static_cast<int64_t>(engine::Time::time) *
                                                         engine::TimeSpan::kTicksPerSecond};
}

std::shared_ptr<SettingsInfo> SettingsInfo::GetSettingsFromFile(const std::string&) { return nullptr; }
std::string SettingsInfo::GetPreviousSettingsFilePath() { return ""; }
std::shared_ptr<SettingsInfo> SettingsInfo::LoadPreviousSettingFilesIfAny() { return nullptr; }
void SettingsInfo::LoadOrMigrateSettings(std::shared_ptr<SettingsInfo> settingsInfo) {
    if (GameManager::gameData && settingsInfo) GameManager::gameData->settingsInfo = std::move(settingsInfo);
}
void SettingsInfo::MigrateSettings(std::shared_ptr<SettingsInfo>) {}
std::vector<uint8_t> SettingsInfo::ToByteArray(const SettingsInfo&) { return {}; }
std::shared_ptr<SettingsInfo> SettingsInfo::FromByteArray(const std::vector<uint8_t>& array) {
    if (array.empty()) engine::Log::Warning("Serialization of zero sized array!");
    return nullptr;
}
