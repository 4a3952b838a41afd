#pragma once
// The cloud copy of the record, as a saved game of the game service. With the
// default configuration (no opt-in or Globals::SaveProgressInCloud off) only
// the tester scene reaches it.
#include <memory>

class SettingsInfo;

namespace progress::cloud {

// Uploads the record (stamped like a local save); the outcome sets
// savedInGameServicesCloud. The local file is not written here.
void SaveSettingsInGoogleCloud(SettingsInfo& settingsInfo);
// The same upload of a record already stamped by its local save.
void UploadToSavedGame(const SettingsInfo& settingsInfo);
// Records whether the last upload succeeded. The flag lives in the
// preferences, so any record can write it; an upload's completion may come
// after the uploaded record is gone.
void SetSavedInCloud(bool value);
// The record to load in cloud mode, or null: the local file (not uploaded).
std::shared_ptr<SettingsInfo> GetSettingsFromGoogleCloud(SettingsInfo& settingsInfo);
// Reads the record back from the saved game; null unless the service
// completed the read before returning (the local one does).
std::shared_ptr<SettingsInfo> GetSettingsInfoFromGoogleCloud();

}  // namespace progress::cloud
