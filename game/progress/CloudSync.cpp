#include "progress/CloudSync.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Storage.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "progress/CloudSave.h"
#include "progress/SaveFile.h"
#include "progress/SettingsInfo.h"
#include "services/GameServices.h"

namespace progress::cloud {

namespace {

using Oxlumen::Gaming::CloudStatus;
using Oxlumen::Gaming::GameServices;
using Oxlumen::Gaming::ICloudRecord;

// A conflict means another device wrote between our read and our write; a
// few rounds settle it, more would mean something keeps writing.
constexpr int kMaxConflictRounds = 3;
// The state file holds a few numbers per account.
constexpr size_t kMaxStateBytes = 64 * 1024;

struct Synced {
    bool synced = false;           // revision and savedTicks hold a sync
    int64_t revision = 0;
    int64_t savedTicks = 0;        // the record's lastDateSaved when it was in step with the cloud
    int64_t damagedRevision = 0;   // a cloud copy that could not be read, already kept aside
};

struct State {
    bool loaded = false;
    std::map<std::string, Synced> accounts;  // by a hash of the account
    bool pending = false;                     // this device has progress the cloud has not
};

// What this run knows beyond the file.
struct Run {
    std::string reconciledAccount;  // empty until a reconcile of this run settled
    bool busy = false;              // a read or write is in flight
    bool reconcileAgain = false;
    bool uploadAgain = false;
    int conflictRounds = 0;
    bool installing = false;        // saving a record this module installed: no upload
    uint64_t generation = 0;        // completions of a forgotten run are dropped
    bool afterLevel = false;        // a reconcile waits for the running level to end
};

State& St() {
    static State s;
    return s;
}
Run& R() {
    static Run r;
    return r;
}

void LogLine(const std::string& text) { engine::Log::Info("OXLUMEN-LOG - " + text); }


ICloudRecord* Record() { return GameServices::Client().CloudRecord(); }

std::string AccountKey(const std::string& account) { return engine::Sha256Hex("nabber-cloud-account:" + account); }

void LoadState() {
    State& s = St();
    if (s.loaded) return;
    s.loaded = true;
    const std::string path = SyncStatePath();
    if (!engine::Storage::Exists(path)) return;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!engine::Storage::ReadAll(path, bytes, &error, kMaxStateBytes)) {
        engine::Log::Warning("Could not read " + path + ": " + error + "; the progress is compared with the cloud anew");
        s.pending = true;
        return;
    }
    auto j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    auto whole = [](const nlohmann::json& v) { return v.is_number_integer() && v.get<int64_t>() >= 0; };
    if (!j.is_object()) {
        engine::Log::Warning(path + " is damaged; the progress is compared with the cloud anew");
        s.pending = true;
        return;
    }
    if (auto p = j.find("pending"); p != j.end() && p->is_boolean()) s.pending = p->get<bool>();
    auto accounts = j.find("accounts");
    if (accounts == j.end() || !accounts->is_object()) return;
    for (auto& [key, v] : accounts->items()) {
        if (key.size() != 64 || !v.is_object()) continue;
        Synced e;
        auto rev = v.find("revision"), saved = v.find("saved");
        if (rev != v.end() && saved != v.end() && whole(*rev) && whole(*saved))
            e = {true, rev->get<int64_t>(), saved->get<int64_t>(), 0};
        if (auto d = v.find("damaged"); d != v.end() && whole(*d)) e.damagedRevision = d->get<int64_t>();
        if (e.synced || e.damagedRevision) s.accounts[key] = e;
    }
}

void SaveState() {
    const State& s = St();
    nlohmann::json j;
    j["pending"] = s.pending;
    j["accounts"] = nlohmann::json::object();
    for (auto& [key, e] : s.accounts) {
        nlohmann::json v = {{"damaged", e.damagedRevision}};
        if (e.synced) {
            v["revision"] = e.revision;
            v["saved"] = e.savedTicks;
        }
        j["accounts"][key] = v;
    }
    std::string error;
    if (!engine::Storage::WriteAtomic(SyncStatePath(), j.dump(), &error))
        engine::Log::Warning("Could not write " + SyncStatePath() + ": " + error +
                             "; the next start compares the progress with the cloud anew");
}

void SetPending(bool pending) {
    LoadState();
    if (St().pending == pending) return;
    St().pending = pending;
    SaveState();
}

std::shared_ptr<SettingsInfo> Live() { return GameManager::gameData ? GameManager::gameData->settingsInfo : nullptr; }

// A level holds the live record from its loading to its result scene: the
// items taken along are settled into it when it ends, and the result scene
// records the pass in it. A record from the cloud waits until then.
bool LevelInPlay() {
    const std::string& scene = engine::Runtime::Get().activeSceneName();
    return scene == "LevelScene" || scene == "LoadingScene";
}

void WaitForLevelEnd() {
    if (!R().afterLevel)
        engine::Log::Info("A level is in play; the progress is compared with the cloud copy when it has ended");
    R().afterLevel = true;
}

bool CloudMode() {
    auto live = Live();
    return Globals::SaveProgressInCloud && live && live->optedInGameServicesCloud();
}

// A record with nothing the player earned: a fresh device.
bool Untouched(const SettingsInfo& s) {
    for (const ScoreList* list : {&s.easyScores, &s.normalScores, &s.hardScores})
        if (!list->empty()) return false;
    for (auto& item : s.inventory)
        if (item.available != 0 || item.activeCount != 0) return false;
    return s.lastLevelPassed == 0 && s.coinBalance == 0 && s.rewardsAccepted == 0 && s.achievements.empty();
}

// A copy that shares no entry with s.
std::shared_ptr<SettingsInfo> Copy(const SettingsInfo& s) {
    auto copy = std::make_shared<SettingsInfo>(s);
    for (ScoreList* list : {&copy->easyScores, &copy->normalScores, &copy->hardScores})
        for (auto& e : *list)
            if (e) e = std::make_shared<Score>(*e);
    for (auto& a : copy->achievements)
        if (a) a = std::make_shared<Oxlumen::Gaming::Achievement>(*a);
    return copy;
}

// Writes bytes to a new file beside the save file; the path, or empty when that failed.
std::string KeepBeside(const std::string& reason, const std::vector<uint8_t>& bytes) {
    std::string path = AsideName(Globals::SettingsFilePath, reason);
    std::string error;
    if (!engine::Storage::WriteAtomic(path, bytes, &error)) {
        engine::Log::Error("Could not keep a copy of the progress as " + path + ": " + error);
        return {};
    }
    return path;
}

void Finish();
bool Upload(int64_t baseRevision);

// Makes record the live one, as the load step does, and saves it locally.
void Install(std::shared_ptr<SettingsInfo> record) {
    auto old = Live();
    if (!GameManager::gameData) return;
    // Ours now: a record with another device's identifier would be refused at the next start.
    record->DeviceId = engine::DeviceId::Get();
    // A run playing in another mode than the stored one (nabber --difficulty) goes on in it.
    if (old && old->savedDifficultyMode) {
        record->savedDifficultyMode = record->difficultyMode;
        record->difficultyMode = old->difficultyMode;
    }
    record->SetDifficultyLevel();
    GameManager::gameData->settingsInfo = record;
    R().installing = true;
    record->SaveSettings();
    R().installing = false;
}

void Remember(const std::string& account, int64_t revision, int64_t savedTicks) {
    St().accounts[AccountKey(account)] = {true, revision, savedTicks, 0};
}

void Adopt(const std::string& account, std::shared_ptr<SettingsInfo> cloud, int64_t revision) {
    Install(std::move(cloud));
    Remember(account, revision, Live()->lastDateSaved.ticks);
    St().pending = false;
    SaveState();
}

// Decides on a read of the cloud copy; true when an upload is under way.
bool Settle(const std::string& account, CloudStatus status, const std::vector<uint8_t>& bytes, int64_t revision) {
    auto live = Live();
    if (!live || !CloudMode()) return false;
    LoadState();
    if (status == CloudStatus::Offline) {
        engine::Log::Info("The server cannot be reached; the progress is compared with the cloud when it can");
        SetPending(true);
        return false;
    }
    if (status == CloudStatus::Refused || status == CloudStatus::Conflict) {
        engine::Log::Warning("The server refused to read the cloud copy of the progress; it is tried again at the next sign-in");
        SetPending(true);
        return false;
    }
    Synced* known = nullptr;
    if (auto it = St().accounts.find(AccountKey(account)); it != St().accounts.end()) known = &it->second;
    const bool everSynced = known && known->synced;

    if (status == CloudStatus::NotFound) {
        engine::Log::Info("No cloud copy of the progress yet; this device's is sent");
        R().reconciledAccount = account;
        return Upload(0);
    }
    auto cloud = SettingsInfo::FromByteArray(bytes);  // logs why it cannot
    if (!cloud) {
        // Perhaps a newer version's record: never taken, never replaced.
        if (!known || known->damagedRevision != revision) {
            std::string kept = KeepBeside("cloud-unreadable", bytes);
            engine::Log::Warning("The cloud copy of the progress (revision " + std::to_string(revision) +
                                 ") cannot be read; it is not taken and not replaced" +
                                 (kept.empty() ? std::string() : "; its bytes are kept as " + kept));
            if (!kept.empty()) St().accounts[AccountKey(account)].damagedRevision = revision;
        }
        St().pending = true;
        SaveState();
        return false;
    }
    R().reconciledAccount = account;
    if (Untouched(*live) && !Untouched(*cloud)) {
        // A record started anew (the save file lost or unreadable, with no
        // backup) is never progress to send over what the cloud holds.
        engine::Log::Info("This device's record is new; the progress is taken from the cloud copy (revision " +
                          std::to_string(revision) + ")");
        Adopt(account, cloud, revision);
        return false;
    }
    // A device that never synced with this account has changed its record
    // only when it holds something earned; its fresh record is not progress.
    const bool cloudChanged = !everSynced || known->revision != revision;
    const bool localChanged =
        everSynced ? St().pending || live->lastDateSaved.ticks != known->savedTicks : !Untouched(*live);

    if (!cloudChanged) {
        if (localChanged) return Upload(revision);
        engine::Log::Info("The progress is in step with the cloud copy");
        return false;
    }
    if (localChanged && bytes == SettingsInfo::ToByteArray(*live)) {
        // Our own last write, whose answer did not come back before the game quit.
        engine::Log::Info("The cloud copy (revision " + std::to_string(revision) + ") is this device's own");
        Remember(account, revision, live->lastDateSaved.ticks);
        St().pending = false;
        SaveState();
        return false;
    }
    if (!localChanged) {
        engine::Log::Info("The progress is taken from the cloud copy (revision " + std::to_string(revision) + ")");
        Adopt(account, cloud, revision);
        return false;
    }
    // Both played since the last sync: nothing passed or earned may go.
    const bool cloudIsBase = cloud->lastDateSaved > live->lastDateSaved;
    std::string kept =
        cloudIsBase ? KeepBeside("older", SettingsInfo::ToByteArray(*live)) : KeepBeside("older", bytes);
    if (kept.empty()) {
        engine::Log::Error("The progress is not merged with the cloud copy: the older record could not be kept");
        R().reconciledAccount.clear();
        SetPending(true);
        return false;
    }
    engine::Log::Warning("The progress of this device and the cloud copy (revision " + std::to_string(revision) +
                         ") both changed; they are merged, and the older record is kept as " + kept);
    Install(Merge(*live, *cloud));
    return Upload(revision);
}

// Ends an operation and starts what was asked for meanwhile.
void Finish() {
    R().busy = false;
    if (R().reconcileAgain) {
        R().reconcileAgain = false;
        R().uploadAgain = false;
        Reconcile();
    } else if (R().uploadAgain) {
        R().uploadAgain = false;
        if (auto live = Live()) AfterSave(*live);
    }
}

bool Upload(int64_t baseRevision) {
    ICloudRecord* record = Record();
    auto live = Live();
    if (!record || !live) return false;
    R().busy = true;
    const std::string account = record->Account();
    const int64_t savedTicks = live->lastDateSaved.ticks;
    const uint64_t generation = R().generation;
    record->Write(Globals::SettingsFileName, SettingsInfo::ToByteArray(*live), baseRevision,
                  [account, savedTicks, generation](CloudStatus status, int64_t revision) {
                      if (generation != R().generation) return;
                      LoadState();
                      if (status == CloudStatus::Ok) {
                          LogLine("SaveSettingsInGoogleCloud GameManager.gameServices.SaveGame Success");
                          SetSavedInCloud(true);
                          Remember(account, revision, savedTicks);
                          St().pending = R().uploadAgain;
                          R().conflictRounds = 0;
                          SaveState();
                          Finish();
                          return;
                      }
                      SetSavedInCloud(false);
                      LogLine("SaveSettingsInGoogleCloud GameManager.gameServices.SaveGame NO Success");
                      SetPending(true);
                      if (status == CloudStatus::Conflict && ++R().conflictRounds <= kMaxConflictRounds) {
                          engine::Log::Info("The cloud copy changed meanwhile; the progress is compared with it again");
                          R().reconcileAgain = true;
                      } else if (status == CloudStatus::Conflict) {
                          engine::Log::Warning("The cloud copy keeps changing; the progress is sent at the next sign-in");
                          R().conflictRounds = 0;
                          R().reconciledAccount.clear();
                      } else if (status == CloudStatus::Refused) {
                          engine::Log::Warning("The server refused the progress; it is sent again at the next sign-in");
                          R().reconciledAccount.clear();
                      } else {
                          engine::Log::Info("The server cannot be reached; the progress is sent when it can");
                          R().reconciledAccount.clear();
                      }
                      Finish();
                  });
    return true;
}

// The better of two results of one level.
void Better(Score& into, const Score& other) {
    into.LevelPassed = into.LevelPassed || other.LevelPassed;
    into.Stars = std::max(into.Stars, other.Stars);
    into.Value = std::max(into.Value, other.Value);
    into.LevelsPassed = std::max(into.LevelsPassed, other.LevelsPassed);
    into.LevelsFailed = std::max(into.LevelsFailed, other.LevelsFailed);
    into.ObtainedDate = std::max(into.ObtainedDate, other.ObtainedDate);
}

void MergeScores(ScoreList& into, const ScoreList& other) {
    for (auto& o : other) {
        if (!o) continue;
        // The first entry of a level is the one the game reads and changes.
        auto it = std::find_if(into.begin(), into.end(),
                               [&](auto& s) { return s && s->Building == o->Building && s->Level == o->Level; });
        if (it == into.end())
            into.push_back(std::make_shared<Score>(*o));
        else
            Better(**it, *o);
    }
}

void MergeAchievements(AchievementList& into, const AchievementList& other) {
    for (auto& o : other) {
        if (!o) continue;
        auto it = std::find_if(into.begin(), into.end(), [&](auto& a) { return a && a->Id == o->Id; });
        if (it == into.end())
            into.push_back(std::make_shared<Oxlumen::Gaming::Achievement>(*o));
        else if (o->Progress > (*it)->Progress || (o->Progress == (*it)->Progress && o->Reported && !(*it)->Reported))
            *it = std::make_shared<Oxlumen::Gaming::Achievement>(*o);
    }
}

}  // namespace

std::string SyncStatePath() { return engine::Storage::Join(engine::Storage::DataFolder(), "cloud-sync.json"); }

bool UploadPending() {
    LoadState();
    return St().pending;
}

bool KeepsRecordAcrossDevices() { return Record() || !GameServices::Client().SavedGame(); }

void Attach() {
    ICloudRecord* record = Record();
    if (!record) return;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        engine::Runtime::Get().AddSceneLoadedHook([](const std::string&) {
            if (!R().afterLevel || LevelInPlay()) return;
            R().afterLevel = false;
            Reconcile();
        });
    }
    record->SetOnlineHandler([] { Reconcile(); });
    Reconcile();
}

void Reconcile() {
    ICloudRecord* record = Record();
    if (!record || !Globals::SaveProgressInCloud) return;
    if (LevelInPlay()) {
        WaitForLevelEnd();
        return;
    }
    if (R().busy) {
        R().reconcileAgain = true;
        return;
    }
    const std::string account = record->Account();
    if (account.empty()) return;
    R().busy = true;
    const uint64_t generation = R().generation;
    record->Read(Globals::SettingsFileName,
                 [account, generation](CloudStatus status, const std::vector<uint8_t>& bytes, int64_t revision) {
                     if (generation != R().generation) return;
                     // Asked for before the level started: read again once it has ended.
                     if (LevelInPlay()) {
                         WaitForLevelEnd();
                         Finish();
                         return;
                     }
                     if (!Settle(account, status, bytes, revision)) Finish();
                 });
}

void AfterSave(const SettingsInfo&) {
    if (R().installing) return;
    ICloudRecord* record = Record();
    const std::string account = record ? record->Account() : std::string();
    if (account.empty() || R().reconciledAccount != account) {
        // The cloud copy is not read yet: a record sent now could replace real progress.
        SetPending(true);
        return;
    }
    if (R().busy) {
        SetPending(true);
        R().uploadAgain = true;
        return;
    }
    LoadState();
    auto it = St().accounts.find(AccountKey(account));
    if (it == St().accounts.end() || !it->second.synced) {
        SetPending(true);
        return;
    }
    R().busy = Upload(it->second.revision);
    if (!R().busy) SetPending(true);
}

std::shared_ptr<SettingsInfo> Merge(const SettingsInfo& a, const SettingsInfo& b) {
    const bool aIsBase = a.lastDateSaved >= b.lastDateSaved;
    const SettingsInfo& base = aIsBase ? a : b;
    const SettingsInfo& other = aIsBase ? b : a;
    auto merged = Copy(base);
    MergeScores(merged->easyScores, other.easyScores);
    MergeScores(merged->normalScores, other.normalScores);
    MergeScores(merged->hardScores, other.hardScores);
    merged->lastLevelPassed = std::max(base.lastLevelPassed, other.lastLevelPassed);
    MergeAchievements(merged->achievements, other.achievements);
    return merged;
}

void ResetSync() {
    St() = State{};
    uint64_t generation = R().generation + 1;
    R() = Run{};
    R().generation = generation;
}

}  // namespace progress::cloud
