// Loading, saving and migrating the progress record: one save file per
// application version in the data folder, in the platform serializer's
// stream format (progress/SettingsInfoCodec.h).
#include "progress/SaveFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <new>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Storage.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "progress/CloudSave.h"
#include "progress/CloudSync.h"
#include "progress/NrbfRecords.h"
#include "progress/SettingsInfo.h"
#include "progress/SettingsInfoCodec.h"
#include "progress/SaveState.h"

namespace progress {

namespace {

// Whole seconds of running time already added to totalTimePlayed by this run.
int64_t gCountedSeconds = 0;

// A file the next save must not destroy: one that could not be read, or one
// of another device. The save first copies it aside.
std::string gKeepAsidePath;
// Used only while gKeepAsidePath is not empty; it becomes the reason in the aside name, such as
// "unreadable".
std::string gKeepAsideSuffix;

// The current file is one this run read and adopted, or wrote itself: only
// such a file becomes the backup when a save replaces it. A damaged file or
// another device's must never push the last good copy out.
bool gCurrentFileTrusted = false;

// Only notes the path; the copy itself is made by the next local save to that path. There is one
// slot, so a later call replaces an earlier one.
void KeepAsideBeforeSave(const std::string& path, const char* suffix) {
    gKeepAsidePath = path;
    gKeepAsideSuffix = suffix;
}

// The fields have fixed widths and run from year down to second, so names with this stamp sort by
// time as plain text.
std::string StampText(engine::DateTime t) {
    int y, mo, d, h, mi, s;
    t.ToParts(y, mo, d, h, mi, s);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", y, mo, d, h, mi, s);
    return buf;
}

}  // namespace

// The stamp changes only once a second, so a second copy within the same second would meet a taken
// name. The loop then tries the name with "-2", "-3" and so on until one is free.
std::string AsideName(const std::string& path, const std::string& reason) {
    std::string base = path + "." + reason + "." + StampText(engine::Clock::UtcNow());
    std::string aside = base;
    for (int n = 2; engine::Storage::Exists(aside); ++n) aside = base + "-" + std::to_string(n);
    return aside;
}

namespace {

// Copies the pending file aside; false when that failed and the save must not go on.
bool KeepPendingFileAside(const std::string& path, std::string* failure) {
    if (gKeepAsidePath.empty() || gKeepAsidePath != path) return true;
    if (!engine::Storage::Exists(path)) {
        gKeepAsidePath.clear();
        return true;
    }
    std::string aside = AsideName(path, gKeepAsideSuffix);
    std::string error;
    if (!engine::Storage::CopyNoOverwrite(path, aside, &error)) {
        engine::Log::Error("Could not keep the old save file " + path + " as " + aside + ": " + error +
                           "; the progress is not saved");
        *failure = error;
        return false;
    }
    engine::Log::Warning("The old save file " + path + " is kept as " + aside);
    gKeepAsidePath.clear();
    return true;
}

}  // namespace

// Whole or not at all: a kill during the copy must not leave a truncated
// current file that later starts would take for the player's progress.
bool CopySaveFile(const std::string& from, const std::string& to, std::string* error) {
    try {
        std::vector<uint8_t> bytes;
        // A failed or oversized read ends the expression here, so the target is not touched.
        return engine::Storage::ReadAll(from, bytes, error, kMaxSaveFileBytes) &&
               engine::Storage::WriteAtomic(to, bytes, error);
    } catch (const std::bad_alloc&) {
        if (error) *error = from + ": not enough memory to copy it";
        return false;
    }
}

// After this the next save counts the whole running time as new.
void ResetPlayTimeStamp() { gCountedSeconds = 0; }

void ForgetCurrentFile() {
    gCurrentFileTrusted = false;
    gKeepAsidePath.clear();
}

// Decoding reports damage by throwing; here that becomes null plus a text that starts with the
// path. bad_alloc is itself a std::exception, so its handler has to come first to give its own
// message.
std::shared_ptr<SettingsInfo> ReadSettingsFile(const std::string& path, std::string* error) {
    // Whatever goes wrong, even running out of memory, the file is merely unreadable.
    try {
        std::vector<uint8_t> bytes;
        if (!engine::Storage::ReadAll(path, bytes, error, kMaxSaveFileBytes)) return nullptr;
        return DecodeSettings(bytes);
    } catch (const std::bad_alloc&) {
        if (error) *error = path + ": not enough memory to read it";
    } catch (const std::exception& e) {
        if (error) *error = path + ": " + e.what();
    }
    return nullptr;
}

// Cuts the text at the dots and drops empty parts. "1.0.7" gives the parts 1, 0, 7 and patch 7.
// "1..7" has only two parts and so no patch, and "1.0.7b" has none either because the number must
// fill the whole third part. A patch that is set therefore proves that parts[0] and parts[1]
// exist, which the callers rely on.
VersionParts SplitVersion(const std::string& version) {
    VersionParts v;
    size_t start = 0;
    // After the last part dot is size(), so start becomes size() + 1 and the loop ends. An empty
    // text runs once and adds nothing.
    while (start <= version.size()) {
        size_t dot = version.find('.', start);
        if (dot == std::string::npos) dot = version.size();
        if (dot > start) v.parts.push_back(version.substr(start, dot - start));
        start = dot + 1;
    }
    if (v.parts.size() >= 3) {
        const std::string& p = v.parts[2];
        int n = 0;
        auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), n);
        if (ec == std::errc() && end == p.data() + p.size()) v.patch = n;
    }
    return v;
}

std::string SettingsFileOfVersion(const std::string& major, const std::string& minor, int patch) {
    std::string path = Globals::SettingsFilePathPlaceholder;
    std::string version = major + "." + minor + "." + std::to_string(patch);
    size_t at = path.find("{0}");
    if (at != std::string::npos) path.replace(at, 3, version);
    return path;
}

}  // namespace progress

namespace {

bool CloudMode(const SettingsInfo& s) { return Globals::SaveProgressInCloud && s.optedInGameServicesCloud(); }

// Without game data the record is dropped and nothing becomes live.
void MakeLive(std::shared_ptr<SettingsInfo> s) {
    if (GameManager::gameData) GameManager::gameData->settingsInfo = std::move(s);
}

constexpr const char* kNullCandidate = "settingsInfo cannot be null, so exiting out of here!";

}  // namespace

// Null means the file could not be read or decoded; the reason goes only to the log, so callers
// must test the result.
std::shared_ptr<SettingsInfo> SettingsInfo::GetSettingsFromFile(const std::string& settingsFilePath) {
    std::string error;
    auto stored = progress::ReadSettingsFile(settingsFilePath, &error);
    if (!stored) engine::Log::Info(error);
    return stored;
}

// Looks exactly one patch back: "1.0.7" gives the path for 1.0.6, whether or not that file exists.
// An empty result means the version could not be split.
std::string SettingsInfo::GetPreviousSettingsFilePath() {
    auto v = progress::SplitVersion(Globals::SettingsVersion);
    if (!v.patch) {
        engine::Log::Warning("The application version \"" + Globals::SettingsVersion +
                             "\" has no patch number; no earlier save file is looked for");
        return {};
    }
    return progress::SettingsFileOfVersion(v.parts[0], v.parts[1], *v.patch - 1);
}

// Walks down from the patch below the current one: for "1.0.4" it tries 1.0.3, 1.0.2 and 1.0.1.
// The first file that exists decides the result, so if it cannot be read the answer is null and
// still older ones are not tried.
std::shared_ptr<SettingsInfo> SettingsInfo::LoadPreviousSettingFilesIfAny() {
    auto v = progress::SplitVersion(Globals::SettingsVersion);
    if (!v.patch) return nullptr;
    for (int n = *v.patch - 1; n > 0; --n) {
        std::string path = progress::SettingsFileOfVersion(v.parts[0], v.parts[1], n);
        if (engine::Storage::Exists(path)) return GetSettingsFromFile(path);
    }
    return nullptr;
}

void SettingsInfo::LoadSettings() {
    engine::Log::Info("OXLUMEN-LOG - LoadSettings() at " + engine::Format::DateTimeText(engine::Clock::LocalNow()));
    const std::string& path = Globals::SettingsFilePath;
    bool exists = engine::Storage::Exists(path);
    engine::Log::Info("OXLUMEN-LOG - File.Exists(Globals.SettingsFilePath) => " + engine::Format::Bool(exists));
    bool cloud = CloudMode(*this);

    if (exists) {
        auto candidate = cloud ? progress::cloud::GetSettingsFromGoogleCloud(*this) : GetSettingsFromFile(path);
        if (!candidate) {
            engine::Log::Warning(kNullCandidate);
            if (!RecoverUnreadableFile(path, true)) return;
        } else if (candidate->DeviceId == DeviceId) {
            progress::gCurrentFileTrusted = true;
            LoadOrMigrateSettings(candidate);
        } else {
            // Another device's progress is not adopted, and not destroyed either.
            progress::gCurrentFileTrusted = false;
            progress::KeepAsideBeforeSave(path, "other-device");
            SaveSettings();
        }
    } else {
        std::string previous = GetPreviousSettingsFilePath();
        if (!previous.empty() && engine::Storage::Exists(previous)) {
            std::string error;
            bool copied = progress::CopySaveFile(previous, path, &error);
            // Without the copy the earlier file itself is read: its progress goes
            // live and the next save writes the current file from it.
            if (!copied)
                engine::Log::Error("Could not copy " + previous + " to " + path + ": " + error + "; reading " +
                                   previous + " instead");
            auto candidate = cloud ? progress::cloud::GetSettingsFromGoogleCloud(*this)
                                   : GetSettingsFromFile(copied ? path : previous);
            if (!candidate) {
                engine::Log::Warning(kNullCandidate);
                // The earlier version's file itself stays as it is.
                if (!RecoverUnreadableFile(previous, false)) return;
            } else {
                progress::gCurrentFileTrusted = copied;
                LoadOrMigrateSettings(candidate);
            }
        } else {
            auto older = LoadPreviousSettingFilesIfAny();
            if (older) {
                MigrateSettings(older);
                MakeLive(older);
                older->SaveSettings();
            } else {
                SaveSettings();
            }
        }
    }
    SetDifficultyLevel();
}

bool SettingsInfo::RecoverUnreadableFile(const std::string& damagedPath, bool copyAside) {
    const std::string& path = Globals::SettingsFilePath;
    progress::gCurrentFileTrusted = false;
    std::string keptAt = damagedPath;
    bool safe = true;  // the damaged bytes exist somewhere the next save does not touch
    if (copyAside) {
        std::string aside = progress::AsideName(path, "unreadable");
        std::string error;
        if (engine::Storage::CopyNoOverwrite(path, aside, &error)) {
            engine::Log::Warning("The old save file " + path + " is kept as " + aside);
            keptAt = aside;
        } else {
            // Then the next save tries again first, and saves nothing until the copy is made.
            engine::Log::Error("Could not keep the unreadable save file " + path + " as " + aside + ": " + error);
            progress::KeepAsideBeforeSave(path, "unreadable");
            safe = false;
        }
    }
    const std::string backupPath = progress::BackupPathOf(damagedPath);
    std::shared_ptr<SettingsInfo> backup;
    if (engine::Storage::Exists(backupPath)) backup = GetSettingsFromFile(backupPath);
    if (backup && backup->DeviceId != DeviceId) {
        engine::Log::Warning("The backup " + backupPath + " belongs to another device; it is not taken");
        backup.reset();
    }
    if (backup) {
        engine::Log::Warning("The progress is restored from the backup " + backupPath);
        progress::AddStartNotice({progress::StartNotice::Kind::Restored, keptAt, engine::DateTime::MinValue()});
        LoadOrMigrateSettings(backup);
    } else {
        engine::Log::Warning("No readable backup of " + damagedPath + "; a new record is started");
        progress::AddStartNotice({progress::StartNotice::Kind::NewRecord, keptAt, engine::DateTime::MinValue()});
    }
    // With the damaged bytes safe, the live record takes the file's place at
    // once, so the damaged file is not read (and copied aside) again.
    if (safe) {
        std::shared_ptr<SettingsInfo> live = GameManager::gameData ? GameManager::gameData->settingsInfo : nullptr;
        (live ? live.get() : (backup ? backup.get() : this))->SaveSettings();
    }
    return backup != nullptr;
}

// A record stamped with the application version goes live unchanged. For another stamp, the
// nearest older file, if readable, takes the place of the record passed in, and the result is
// migrated before it goes live.
void SettingsInfo::LoadOrMigrateSettings(std::shared_ptr<SettingsInfo> settingsInfo) {
    engine::Log::Info("OXLUMEN-LOG - LoadOrMigrateSettings");
    if (settingsInfo->settingsVersion != Globals::SettingsVersion) {
        if (auto older = LoadPreviousSettingFilesIfAny()) settingsInfo = older;
        MigrateSettings(settingsInfo);
    }
    MakeLive(std::move(settingsInfo));
}

// Runs the steps from the stored patch to the application's, both included. The record passed in
// is changed, and copied values come from the record the method is called on. Stored 1.0.3 under
// application 1.0.5 goes through 1.0.3, which has no action, 1.0.4, which copies the reward
// fields, and 1.0.5, which updates the passed levels from the three score tables and saves.
void SettingsInfo::MigrateSettings(std::shared_ptr<SettingsInfo> settingsInfo) {
    auto current = progress::SplitVersion(Globals::SettingsVersion);
    auto stored = progress::SplitVersion(settingsInfo->settingsVersion);
    if (!current.patch || !stored.patch) {
        engine::Log::Warning("The stored record's version \"" + settingsInfo->settingsVersion +
                             "\" or the application version \"" + Globals::SettingsVersion +
                             "\" has no patch number; the record is not migrated");
        return;
    }
    // 64 bits keep the difference of two extreme int patches from overflowing. Equal patches give
    // 1 and still run that single step; a stored patch above the application's gives 0 or less and
    // runs none.
    int64_t a = *current.patch, b = *stored.patch;
    if (a - b + 1 <= 0) return;
    // These refer to the split copy, so the save in step 1.0.5 may restamp the record without
    // changing the names of later steps. As they come from the stored version, a 1.1 record
    // matches none of the steps.
    const std::string& major = stored.parts[0];
    const std::string& minor = stored.parts[1];
    // No step has a negative patch number, so a damaged stamp such as
    // "1.0.-2000000000" must not walk up from there one number at a time.
    for (int64_t p = std::max<int64_t>(b, 0); p <= a; ++p) {
        std::string step = major + "." + minor + "." + std::to_string(p);
        if (step == "1.0.2") {
            settingsInfo->totalTimePlayed = totalTimePlayed;
            settingsInfo->showAds = showAds;
            settingsInfo->coinBalance = coinBalance;
            settingsInfo->inventory = inventory;
        } else if (step == "1.0.4") {
            settingsInfo->lastRewardedDate = lastRewardedDate;
            settingsInfo->rewardsAccepted = rewardsAccepted;
        } else if (step == "1.0.5") {
            settingsInfo->UpdateLevelsPassedVariable(settingsInfo->easyScores);
            settingsInfo->UpdateLevelsPassedVariable(settingsInfo->normalScores);
            settingsInfo->UpdateLevelsPassedVariable(settingsInfo->hardScores);
            settingsInfo->SaveSettings();
        } else if (step == "1.0.7") {
            settingsInfo->achievements = achievements;
        }
    }
}

bool SettingsInfo::SaveSettings() {
    if (!CloudMode(*this)) return SaveSettingsLocally();
    // The local file is written in cloud mode too: the game plays offline,
    // and the cloud copy may be unreachable or not read yet.
    bool saved = SaveSettingsLocally();
    // A provider that keeps the record across devices gets it through the
    // sync (also while signed out: it is marked to go later); one with only
    // saved games through those.
    if (progress::cloud::KeepsRecordAcrossDevices())
        progress::cloud::AfterSave(*this);
    else
        progress::cloud::UploadToSavedGame(*this);
    return saved;
}

void progress::StampForSave(SettingsInfo& s) {
    s.lastDateSaved = engine::Clock::UtcNow();
    // LoadOrMigrateSettings compares this stamp with the application version, so a record saved
    // now loads without migration until the version changes.
    s.settingsVersion = Globals::SettingsVersion;
    // Only the running time since the previous save of this run is new.
    int64_t running = static_cast<int64_t>(std::trunc(static_cast<double>(engine::Time::time)));
    if (running < gCountedSeconds) gCountedSeconds = 0;  // the clock started again
    // Held at the top: a stored total near the 64-bit limit must not wrap.
    int64_t added = (running - gCountedSeconds) * engine::TimeSpan::kTicksPerSecond;
    int64_t total;
    // For example, at 90.7 seconds running is 90; with 60 already counted, 30 seconds are added
    // and 90 is remembered below. The dropped fraction counts later, once it completes a second.
    if (__builtin_add_overflow(s.totalTimePlayed.ticks, added, &total)) total = INT64_MAX;
    s.totalTimePlayed = engine::TimeSpan{total};
    gCountedSeconds = running;
}

bool SettingsInfo::SaveSettingsLocally() {
    const std::string& path = Globals::SettingsFilePath;
    progress::StampForSave(*this);

    std::string error;
    if (!progress::KeepPendingFileAside(path, &error)) {
        progress::RecordSaveOutcome(false, error);
        return false;
    }
    // The file replaced becomes the backup, when it is one this run can vouch for.
    const std::string backup = progress::BackupPathOf(path);
    std::string backupError;
    bool saved = progress::gCurrentFileTrusted
                     ? engine::Storage::WriteAtomicKeepingPrevious(path, progress::EncodeSettings(*this), backup,
                                                                   &error, &backupError)
                     : engine::Storage::WriteAtomic(path, progress::EncodeSettings(*this), &error);
    if (!saved) {
        engine::Log::Error("Could not save the progress to " + path + ": " + error);
        progress::RecordSaveOutcome(false, error);
        return false;
    }
    if (!backupError.empty())
        engine::Log::Warning("Could not keep the previous save file as " + backup + ": " + backupError);
    progress::gCurrentFileTrusted = true;
    progress::RecordSaveOutcome(true, {});
    return true;
}

std::vector<uint8_t> SettingsInfo::ToByteArray(const SettingsInfo& settingsInfo) {
    return progress::EncodeSettings(settingsInfo);
}

// Empty, oversized and damaged input all end as null with a log entry, so callers need a null test
// and no handler for decoding errors.
std::shared_ptr<SettingsInfo> SettingsInfo::FromByteArray(const std::vector<uint8_t>& array) {
    if (array.empty()) {
        engine::Log::Warning("Serialization of zero sized array!");
        return nullptr;
    }
    // The same limit as for files, checked before any decoding work is spent on the array.
    if (array.size() > progress::kMaxSaveFileBytes) {
        engine::Log::Error("Error when reading SettingsInfo byte array: " + std::to_string(array.size()) +
                           " bytes, too large for a save file");
        return nullptr;
    }
    try {
        return progress::DecodeSettings(array);
    } catch (const std::bad_alloc&) {
        engine::Log::Error("Error when reading SettingsInfo byte array: not enough memory to read it");
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Error when reading SettingsInfo byte array: ") + e.what());
    }
    return nullptr;
}
