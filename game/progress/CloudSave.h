#pragma once
// The cloud copy of the record. With the default configuration (no opt-in or
// Globals::SaveProgressInCloud off) none of this runs; the cloud module gives
// the real service behind these calls.
#include <memory>

class SettingsInfo;

namespace progress::cloud {

// Uploads the record (stamped like a local save).
void SaveSettingsInGoogleCloud(SettingsInfo& settingsInfo);
// The record to load in cloud mode, or null.
std::shared_ptr<SettingsInfo> GetSettingsFromGoogleCloud(SettingsInfo& settingsInfo);

}  // namespace progress::cloud
