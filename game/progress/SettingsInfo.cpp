/*
 * Keeps the player's results, item stock and difficulty on the record and answers questions about
 * them. The public score methods take the list of the record's difficulty from CurrentScores, read
 * the running level through Current, and pass the list to private helpers that find, add or change
 * an entry in it. Entries are shared objects, so a change made through a lookup is a change to the
 * record. The two cloud flags live in the preferences instead. Apart from UpdateInventoryIfNeeded,
 * nothing here saves; changes stay in memory until SaveSettings is called.
 */
#include "progress/SettingsInfo.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Random.h"
#include "engine/platform/Storage.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "level/LevelInfo.h"
#include "services/RewardClock.h"

NABBER_STARTUP {
    using Oxlumen::Gaming::AchievementType;
    engine::RegisterEnum<AchievementType>("AchievementType", {{"Standard", AchievementType::Standard},
                                                              {"Incremental", AchievementType::Incremental}});
}

namespace {

// Stored values are found by these exact strings: under a changed key GetInt falls back to its
// default 0, and an earlier opt-in reads as false.
constexpr const char* kOptedInKey = "OptedInGameServices";
constexpr const char* kSavedInCloudKey = "SavedInGameServicesCloud";

// The current level: GameData's numbers and the live LevelInfo's counters.
struct CurrentLevel {
    int32_t building = 1;
    int32_t level = 1;
    int32_t stars = 0;
    int32_t score = 0;
};

// Taken afresh at each call and in two stages: without GameData the result is building 1, level 1
// with no stars and no score; with GameData but no LevelInfo the numbers are real, and stars and
// score stay 0.
CurrentLevel Current() {
    CurrentLevel c;
    const auto& gd = GameManager::gameData;
    if (!gd) return c;
    c.building = gd->buildingNumber;
    c.level = gd->levelNumber;
    if (gd->levelInfo) {
        const auto& counts = gd->levelInfo->collectibleCount;
        int star = ToInt(CollectibleTypes::Star);
        c.stars = static_cast<int>(counts.size()) > star ? counts[star] : 0;
        c.score = gd->levelInfo->levelScore();
    }
    return c;
}

// A stock sum held at the 32-bit bounds: a crafted save must not wrap it.
int32_t BoundedSum(int32_t a, int32_t b) {
    // The sum is formed in 64 bits before it is clamped: 2147483647 + 5 gives 2147483652 and comes
    // back as 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

bool ValidSlot(CollectibleTypes t) {
    int i = ToInt(t);
    return i >= 0 && i < SettingsInfo::kInventorySize;
}

}  // namespace

SettingsInfo::SettingsInfo()
    : lastDateSaved(engine::Clock::UtcNow()),
      settingsVersion(Globals::SettingsVersion),
      DeviceId(engine::DeviceId::Get()) {
    // This changes a preference, not a field: default-constructing a record, even a temporary one,
    // while the save file is absent turns the opt-in off.
    if (!engine::Storage::Exists(Globals::SettingsFilePath)) set_optedInGameServicesCloud(false);
}

// ---- properties ----

double SettingsInfo::DaysSinceLastRewardAccepted() const {
    // The division of whole ticks drops the fraction: 36 hours give 1 and 23 hours give 0. A date
    // 30 hours ahead gives -1, which HasRewardBeenAcceptedToday also takes as today.
    engine::TimeSpan since = Oxlumen::NabberNed::DailyRewards::RewardClock::UtcNow() - lastRewardedDate;
    return static_cast<double>(since.ticks / engine::TimeSpan::kTicksPerDay);
}

// A last collection in the future (the clock set back) counts as today's:
// otherwise every step back would pay another day.
bool SettingsInfo::HasRewardBeenAcceptedToday() const { return DaysSinceLastRewardAccepted() <= 0; }

bool SettingsInfo::optedInGameServicesCloud() const {
    bool value = engine::Preferences::GetInt(kOptedInKey, 0) == 1;
    engine::Log::Info("OXLUMEN-LOG - GET optedInGameServicesCloud " + engine::Format::Bool(value));
    return value;
}

void SettingsInfo::set_optedInGameServicesCloud(bool value) {
    engine::Log::Info("OXLUMEN-LOG - SET optedInGameServicesCloud " + engine::Format::Bool(value));
    engine::Preferences::SetInt(kOptedInKey, value ? 1 : 0);
}

bool SettingsInfo::savedInGameServicesCloud() const {
    bool stored = engine::Preferences::GetInt(kSavedInCloudKey, 0) == 1;
    engine::Log::Info("OXLUMEN-LOG - GET savedInGameServicesCloud " + engine::Format::Bool(stored));
    return false;
}

void SettingsInfo::set_savedInGameServicesCloud(bool value) {
    engine::Log::Info("OXLUMEN-LOG - SET savedInGameServicesCloud " + engine::Format::Bool(value));
    engine::Preferences::SetInt(kSavedInCloudKey, value ? 1 : 0);
}

// ---- difficulty and leaderboard ----

void SettingsInfo::SetDifficultyLevel() {
    // The debugging switch wins over the mode and sets the level on the live record, which need
    // not be this one; this record stands in only when no live one exists.
    if (Globals::SlowDownFlyingPlatform) {
        SettingsInfo* live = GameManager::gameData && GameManager::gameData->settingsInfo
                                 ? GameManager::gameData->settingsInfo.get()
                                 : this;
        live->difficultyLevel = Globals::DebuggingDifficulyLevel;
        return;
    }
    switch (difficultyMode) {
        case DifficultyMode::Easy: difficultyLevel = Globals::DifficultyLevelEasy; break;
        case DifficultyMode::Normal: difficultyLevel = Globals::DifficultyLevelNormal; break;
        case DifficultyMode::Hard: difficultyLevel = Globals::DifficultyLevelHard; break;
        default: break;
    }
}

// The mode comes from the live record when there is one, whichever record is asked. A mode outside
// the three yields an empty id.
std::string SettingsInfo::GetLeaderBoardId() const {
    const SettingsInfo* live =
        GameManager::gameData && GameManager::gameData->settingsInfo ? GameManager::gameData->settingsInfo.get() : this;
    switch (live->difficultyMode) {
        case DifficultyMode::Hard: return Achievements::leaderboard_high_scores_hard;
        case DifficultyMode::Normal: return Achievements::leaderboard_high_scores_normal;
        case DifficultyMode::Easy: return Achievements::leaderboard_high_scores_easy;
        default: return "";
    }
}

// ---- score bookkeeping ----

ScoreList* SettingsInfo::CurrentScores() {
    // The one place that ties a mode to its list. The pointer leads into this record; on null the
    // callers below return 0 or null, or do nothing.
    switch (difficultyMode) {
        case DifficultyMode::Easy: return &easyScores;
        case DifficultyMode::Normal: return &normalScores;
        case DifficultyMode::Hard: return &hardScores;
        default: return nullptr;
    }
}
const ScoreList* SettingsInfo::CurrentScores() const { return const_cast<SettingsInfo*>(this)->CurrentScores(); }

void SettingsInfo::SetScoreValue() {
    if (auto* s = CurrentScores()) SetScore(*s);
}
// Appends without looking for an existing entry. With two entries for one level FindScore returns
// the first alone, while the totals count both.
std::shared_ptr<Score> SettingsInfo::GetNewScore() {
    auto* s = CurrentScores();
    return s ? AddScore(*s) : nullptr;
}
std::shared_ptr<Score> SettingsInfo::GetPreviousScore() const {
    auto* s = CurrentScores();
    if (!s) return nullptr;
    CurrentLevel c = Current();
    return FindScore(*s, c.building, c.level);
}
std::shared_ptr<Score> SettingsInfo::GetScoreByLevel(int32_t levelNumber) const {
    auto* s = CurrentScores();
    return s ? FindScore(*s, Current().building, levelNumber) : nullptr;
}
int32_t SettingsInfo::GetTotalLevelsPassed() const {
    auto* s = CurrentScores();
    return s ? GetTotalLevelPassed(*s, Current().building) : 0;
}
int32_t SettingsInfo::GetTotalScore() const {
    auto* s = CurrentScores();
    return s ? SumScores(*s, Current().building) : 0;
}
void SettingsInfo::IncrementLevelsPassed() {
    if (auto* s = CurrentScores()) IncrementLevelPassed(*s);
}
void SettingsInfo::IncrementLevelsFailed() {
    if (auto* s = CurrentScores()) IncrementLevelFailed(*s);
}
int32_t SettingsInfo::GetLevelsPassed() const {
    auto* s = CurrentScores();
    return s ? GetLevelsPassed(*s) : 0;
}
int32_t SettingsInfo::GetLevelsFailed() const {
    auto* s = CurrentScores();
    return s ? GetLevelsFailed(*s) : 0;
}

// Building, level and stars come from the running level; the value and the counters are the
// caller's. The returned pointer shares the entry just put in the list, so the caller can go on
// changing it.
std::shared_ptr<Score> SettingsInfo::NewEntry(ScoreList& scores, int32_t value, bool passed, int32_t passes,
                                              int32_t fails) {
    CurrentLevel c = Current();
    auto s = std::make_shared<Score>();
    s->Building = c.building;
    s->Level = c.level;
    s->Value = value;
    s->Stars = c.stars;
    s->ObtainedDate = engine::Clock::UtcNow();
    s->LevelsPassed = passes;
    s->LevelsFailed = fails;
    s->LevelPassed = passed;
    scores.push_back(s);
    return s;
}

// Stars and value are raised independently: a stored 2 stars and 5000 points met by 3 stars and
// 4000 points become 3 stars and 5000. The date moves even when neither best is beaten. The pass
// count changes only through a new entry, which starts at one pass; so on a level without an
// entry, IncrementLevelsPassed followed by this leaves LevelsPassed at 1, and the opposite order
// leaves 2.
void SettingsInfo::SetScore(ScoreList& scores) {
    CurrentLevel c = Current();
    auto s = FindScore(scores, c.building, c.level);
    if (!s) {
        NewEntry(scores, c.score, true, 1, 0);
        return;
    }
    if (c.stars > s->Stars) s->Stars = c.stars;
    if (c.score > s->Value) s->Value = c.score;
    s->ObtainedDate = engine::Clock::UtcNow();
}

std::shared_ptr<Score> SettingsInfo::AddScore(ScoreList& scores) { return NewEntry(scores, Current().score, true, 1, 0); }

std::shared_ptr<Score> SettingsInfo::FindScore(const ScoreList& scores, int32_t buildingNumber,
                                               int32_t levelNumber) const {
    for (const auto& s : scores)
        if (s && s->Building == buildingNumber && s->Level == levelNumber) return s;
    return nullptr;
}

int32_t SettingsInfo::GetTotalLevelPassed(const ScoreList& scores, int32_t buildingNumber) const {
    int32_t n = 0;
    for (const auto& s : scores)
        if (s && s->Building == buildingNumber && s->LevelPassed) ++n;
    return n;
}

int32_t SettingsInfo::SumScores(const ScoreList& scores, int32_t buildingNumber) const {
    // Summed wide and held at the 32-bit bounds, so a damaged record cannot wrap the total.
    int64_t sum = 0;
    for (const auto& s : scores)
        if (s && s->Building == buildingNumber) sum += s->Value;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

int32_t SettingsInfo::GetLevelsPassed(const ScoreList& scores) const {
    CurrentLevel c = Current();
    auto s = FindScore(scores, c.building, c.level);
    return s ? s->LevelsPassed : 0;
}

int32_t SettingsInfo::GetLevelsFailed(const ScoreList& scores) const {
    CurrentLevel c = Current();
    auto s = FindScore(scores, c.building, c.level);
    return s ? s->LevelsFailed : 0;
}

void SettingsInfo::IncrementLevelPassed(ScoreList& scores) {
    CurrentLevel c = Current();
    auto s = FindScore(scores, c.building, c.level);
    if (!s) {
        NewEntry(scores, 0, true, 1, 0);
        return;
    }
    s->LevelPassed = true;
    if (s->LevelsPassed < INT32_MAX) s->LevelsPassed += 1;  // a stored count may already be at the top
}

// A failure after a pass only raises the fail count; LevelPassed keeps its value, so the level
// stays counted as passed.
void SettingsInfo::IncrementLevelFailed(ScoreList& scores) {
    CurrentLevel c = Current();
    auto s = FindScore(scores, c.building, c.level);
    if (!s) {
        NewEntry(scores, 0, false, 0, 1);
        return;
    }
    if (s->LevelsFailed < INT32_MAX) s->LevelsFailed += 1;
}

// ---- item stock ----

bool SettingsInfo::IsInStock(CollectibleTypes itemSlotType) const {
    return ValidSlot(itemSlotType) && inventory[ToInt(itemSlotType)].available > 0;
}

bool SettingsInfo::IsInActiveCount(CollectibleTypes itemSlotType, int32_t adjustment) {
    if (!ValidSlot(itemSlotType)) return false;
    InventoryItem& item = inventory[ToInt(itemSlotType)];
    // Adjustment 0 only asks; any other value changes the count first, and the answer is about the
    // result: a count of 1 adjusted by -1 becomes 0 and yields false. Neither available nor
    // inventoryNeedsSaving is touched here.
    if (adjustment != 0) item.activeCount = BoundedSum(item.activeCount, adjustment);
    return item.activeCount > 0;
}

void SettingsInfo::UpdateInventoryIfNeeded() {
    if (!inventoryNeedsSaving) return;
    for (InventoryItem& item : inventory) {
        // Three in stock and two active become five and zero. Clearing activeCount is what keeps a
        // later call from returning the same items again.
        item.available = BoundedSum(item.available, item.activeCount);
        item.activeCount = 0;
    }
    // The flag is still set while the record is saved, and it is cleared whether or not the save
    // succeeds. Running this again on the saved counts moves nothing, because the active counts
    // are already 0.
    SaveSettings();
    inventoryNeedsSaving = false;
}

void SettingsInfo::UpdateLevelsPassedVariable(ScoreList& scores) {
    for (auto& s : scores)
        if (s && s->Value > 0) s->LevelPassed = true;
}

void SettingsInfo::EnableAllLevels(SettingsInfo& settingsInfo) {
    settingsInfo.easyScores.clear();
    settingsInfo.normalScores.clear();
    settingsInfo.hardScores.clear();
    engine::Random rnd(static_cast<int>(engine::Clock::UtcNow().ticks & 0x7fffffff));
    for (int level = 1; level <= 100; ++level) {
        for (ScoreList* list : {&settingsInfo.easyScores, &settingsInfo.normalScores, &settingsInfo.hardScores}) {
            // Each list gets its own object; one shared among the three would carry a change in
            // one difficulty into the others.
            auto s = std::make_shared<Score>();
            // The only building number the save file's reader accepts.
            s->Building = 1;
            s->Level = level;
            s->ObtainedDate = engine::Clock::UtcNow();
            s->LevelPassed = true;
            s->Stars = rnd.NextInt(0, 4);
            s->Value = rnd.NextInt(0, 20000);
            list->push_back(s);
        }
    }
    settingsInfo.lastLevelPassed = 100;
    settingsInfo.coinBalance = 1000;
}
