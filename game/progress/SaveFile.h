#pragma once
// Helpers of the save file shared by the load step, the cloud copy, the
// save tool and the tests.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SettingsInfo;

namespace progress {

// A record with thousands of results is well under a megabyte; anything far
// larger is not a save file and is not read into memory.
inline constexpr uintmax_t kMaxSaveFileBytes = 32u << 20;

// Reads and decodes one save file; null with *error set when it cannot.
std::shared_ptr<SettingsInfo> ReadSettingsFile(const std::string& path, std::string* error);

// Copies a save file to a new name atomically (temporary file, flush, rename).
bool CopySaveFile(const std::string& from, const std::string& to, std::string* error);

// Parts of a version string split at "." with empty parts dropped; the patch
// number is the third part as a decimal integer (none when missing or not a number).
struct VersionParts {
    std::vector<std::string> parts;
    std::optional<int> patch;
};
VersionParts SplitVersion(const std::string& version);
// The file of another version: Globals::SettingsFilePathPlaceholder filled with major.minor.patch.
std::string SettingsFileOfVersion(const std::string& major, const std::string& minor, int patch);

// A free name beside path for a file kept aside instead of destroyed:
// path.<reason>.<UTC time>, with -2, -3 ... when that is taken.
std::string AsideName(const std::string& path, const std::string& reason);

// Stamps the record as every save does: the save time, the application
// version, and the running time since the previous save of this run.
void StampForSave(SettingsInfo& settingsInfo);

// The running time already counted into totalTimePlayed by this run's saves;
// a new run (or a test) starts it again from zero.
void ResetPlayTimeStamp();

// Forgets what this run knew of the current save file (a new run; tests).
void ForgetCurrentFile();

}  // namespace progress
