/*
 * Tests the settings record against a pinned clock and a freshly made game state. Most tests set
 * up a finished level in the live LevelInfo, call the record's counting and scoring methods, then
 * read the entry back through its lookups. The record takes the level, stars and score from that
 * live state and picks a score list by its own difficulty mode, so both must be set before a call.
 * Other tests cover preferences, rewards, stock and the limits of 32-bit counts.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Storage.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "level/LevelInfo.h"
#include "progress/SettingsInfo.h"
#include "support/EngineFixture.h"

namespace {

using engine::DateTime;
using engine::TimeSpan;

// Owns the clock and borrows the game data. Each test starts on 10 March 2026 at 12:00 with a new
// record, so dates can be compared exactly.
class SettingsInfoTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameManager::ResetStatics();
        // The clock is pinned before the game data is created, because a new record stamps
        // lastDateSaved with the current time.
        clock = std::make_unique<engine::ScopedClock>(DateTime::FromParts(2026, 3, 10, 12, 0, 0));
        gd = &GameManager::EnsureGameData();
        s = gd->settingsInfo.get();
        s->showTutorial = false;
    }
    // Undoes SetUp in reverse: the game statics go first, while the clock and the engine are still
    // in place.
    void TearDown() override {
        GameManager::ResetStatics();
        clock.reset();
        // This switch is a global that one test turns on; left set, it would change
        // difficultyLevel in later tests.
        Globals::SlowDownFlyingPlatform = false;
        EngineTest::TearDown();
    }
    // A finished run of a level: its stars and score in the live LevelInfo.
    void Run(int level, int stars, int score) {
        // Stars and score are written after the level is prepared, so preparing it cannot
        // overwrite them. Only the live state changes here; the record sees the run when one of
        // its methods is called.
        gd->levelInfo->PrepareNewLevel(1, level);
        gd->levelInfo->collectibleCount[ToInt(CollectibleTypes::Star)] = stars;
        gd->levelInfo->levelScores[ToInt(CollectibleTypes::Coin)] = score;
    }

    std::unique_ptr<engine::ScopedClock> clock;
    // Both pointers are borrowed from the GameManager's data and must not be used after
    // ResetStatics.
    GameData* gd = nullptr;
    SettingsInfo* s = nullptr;
};

// Contrasts the two ways to make a record: the default constructor fills in the playing defaults,
// while ZeroInit leaves fields zero or empty, ready to be filled by other code.
TEST_F(SettingsInfoTest, FreshRecordDefaults) {
    EXPECT_FLOAT_EQ(s->difficultyLevel, 2.0f);
    EXPECT_EQ(s->difficultyMode, DifficultyMode::Normal);
    EXPECT_EQ(s->lastDateSaved, clock->clock.UtcNow());
    EXPECT_EQ(s->settingsVersion, Globals::SettingsVersion);
    EXPECT_FALSE(s->settingsVersion.empty());
    EXPECT_TRUE(s->playMusic && s->playSoundEffects && s->showAds);
    EXPECT_FLOAT_EQ(s->musicVolume, 1.0f);
    EXPECT_TRUE(s->easyScores.empty() && s->normalScores.empty() && s->hardScores.empty() && s->achievements.empty());
    EXPECT_EQ(s->DeviceId, engine::DeviceId::Get());
    EXPECT_EQ(s->controlsType, ControlsType::JumpOnBoth);
    EXPECT_EQ(s->totalTimePlayed.ticks, 0);
    EXPECT_EQ(s->coinBalance, 0);
    EXPECT_EQ(s->inventory.size(), 10u);
    // Zero ticks stand for a reward that has never been accepted; the reward test relies on this
    // date.
    EXPECT_EQ(s->lastRewardedDate.ticks, 0);
    EXPECT_EQ(s->rewardsAccepted, 0);
    SettingsInfo blank{SettingsInfo::ZeroInit{}};
    EXPECT_FLOAT_EQ(blank.difficultyLevel, 0);
    EXPECT_TRUE(blank.DeviceId.empty());
    EXPECT_FALSE(blank.showTutorial);
}

TEST_F(SettingsInfoTest, OptInLivesInThePreferencesAndLogs) {
    engine::LogCapture log;
    EXPECT_FALSE(s->optedInGameServicesCloud());  // a missing key reads false
    s->set_optedInGameServicesCloud(true);
    EXPECT_EQ(engine::Preferences::GetInt("OptedInGameServices"), 1);
    // A second, blank record reads the same flag, which shows that the value is kept in the
    // preferences and not in the object.
    SettingsInfo other{SettingsInfo::ZeroInit{}};
    EXPECT_TRUE(other.optedInGameServicesCloud());  // not part of the record
    // The list is compared whole, so the order and number of messages count. Reading the
    // preference directly adds no message.
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"OXLUMEN-LOG - GET optedInGameServicesCloud False",
                                                     "OXLUMEN-LOG - SET optedInGameServicesCloud True",
                                                     "OXLUMEN-LOG - GET optedInGameServicesCloud True"}));
}

TEST_F(SettingsInfoTest, CloudFlagIsStoredButAlwaysReadsFalse) {
    engine::LogCapture log;
    s->set_savedInGameServicesCloud(true);
    EXPECT_EQ(engine::Preferences::GetInt("SavedInGameServicesCloud"), 1);
    // The getter returns false even though 1 is stored, and its log line still reports the stored
    // value, True.
    EXPECT_FALSE(s->savedInGameServicesCloud());  // no load path takes the cloud copy
    s->set_savedInGameServicesCloud(false);
    EXPECT_EQ(engine::Preferences::GetInt("SavedInGameServicesCloud"), 0);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"OXLUMEN-LOG - SET savedInGameServicesCloud True",
                                                     "OXLUMEN-LOG - GET savedInGameServicesCloud True",
                                                     "OXLUMEN-LOG - SET savedInGameServicesCloud False"}));
}

TEST_F(SettingsInfoTest, ConstructorKeepsOptInWhenTheSaveFileExists) {
    engine::Preferences::SetInt("OptedInGameServices", 1);
    // The content is not a valid record. Only the file's existence matters to the constructor,
    // which does not try to read it here.
    ASSERT_TRUE(engine::Storage::WriteAtomic(Globals::SettingsFilePath, std::string("x")));
    SettingsInfo kept;
    EXPECT_EQ(engine::Preferences::GetInt("OptedInGameServices"), 1);
    ASSERT_TRUE(engine::Storage::Delete(Globals::SettingsFilePath));
    // With no save file, constructing a record is enough to reset the opt-in to 0, a side effect
    // that reaches beyond the object.
    SettingsInfo cleared;
    EXPECT_EQ(engine::Preferences::GetInt("OptedInGameServices"), 0);
}

// Passing a level and recording its score are two steps. The first creates the entry with the
// stars and a score of 0; the second fills in the score on that same entry, so the pointer e sees
// 450 without a new lookup.
TEST_F(SettingsInfoTest, FirstPassThenScore) {
    Run(3, 2, 450);
    s->IncrementLevelsPassed();
    auto e = s->GetPreviousScore();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Level, 3);
    EXPECT_EQ(e->Building, 1);
    EXPECT_EQ(e->Value, 0);
    EXPECT_EQ(e->Stars, 2);
    EXPECT_EQ(e->LevelsPassed, 1);
    EXPECT_TRUE(e->LevelPassed);
    s->SetScoreValue();
    EXPECT_EQ(e->Value, 450);
    EXPECT_EQ(s->normalScores.size(), 1u);
}

// A repeat pass raises the count to 2 and moves the date, but score and stars keep their best
// values: 900 and 3 outlast 100 and 1.
TEST_F(SettingsInfoTest, SecondWeakerPassKeepsBestAndRefreshesDate) {
    Run(3, 3, 900);
    s->IncrementLevelsPassed();
    s->SetScoreValue();
    // Moves time on so that a refreshed date can be told from the one of the first pass.
    clock->clock.Advance(TimeSpan::FromHours(5));
    Run(3, 1, 100);
    s->IncrementLevelsPassed();
    s->SetScoreValue();
    auto e = s->GetPreviousScore();
    EXPECT_EQ(e->LevelsPassed, 2);
    EXPECT_EQ(e->Value, 900);
    EXPECT_EQ(e->Stars, 3);
    EXPECT_EQ(e->ObtainedDate, clock->clock.UtcNow());
}

// The counters saturate: one more pass or fail at INT32_MAX leaves the value as it is, where a
// plain signed increment would overflow.
TEST_F(SettingsInfoTest, CountsAtTheTopStayThere) {
    Run(4, 1, 0);
    s->IncrementLevelsPassed();
    auto e = s->GetPreviousScore();
    ASSERT_TRUE(e);
    // The lookup returns a pointer shared with the list, so writing through it changes the record
    // itself.
    e->LevelsPassed = INT32_MAX;  // as a damaged or crafted file may hold
    e->LevelsFailed = INT32_MAX;
    s->IncrementLevelsPassed();
    s->IncrementLevelsFailed();
    EXPECT_EQ(e->LevelsPassed, INT32_MAX);
    EXPECT_EQ(e->LevelsFailed, INT32_MAX);
}

// A failure also creates an entry, with its stars but not marked as passed, and the total of
// passed levels leaves it out. A later pass updates that entry in place: it becomes passed and
// keeps its one failure.
TEST_F(SettingsInfoTest, FailThenPass) {
    Run(4, 1, 0);
    s->IncrementLevelsFailed();
    auto e = s->GetPreviousScore();
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->LevelPassed);
    EXPECT_EQ(e->LevelsFailed, 1);
    EXPECT_EQ(e->Value, 0);
    EXPECT_EQ(e->Stars, 1);
    EXPECT_EQ(s->GetTotalLevelsPassed(), 0);
    EXPECT_EQ(s->GetTotalScore(), 0);
    EXPECT_EQ(s->GetLevelsFailed(), 1);
    Run(4, 2, 300);
    s->IncrementLevelsPassed();
    EXPECT_TRUE(e->LevelPassed);
    EXPECT_EQ(e->LevelsPassed, 1);
    EXPECT_EQ(e->LevelsFailed, 1);
    // This count belongs to the current level's entry, while the total below counts passed levels
    // across the list.
    EXPECT_EQ(s->GetLevelsPassed(), 1);
    EXPECT_EQ(s->GetTotalLevelsPassed(), 1);
}

TEST_F(SettingsInfoTest, SetScoreWithoutEntryCreatesAPassedOne) {
    Run(6, 2, 250);
    // With no entry to update, SetScoreValue makes one that counts as a first pass, so a score is
    // kept even if IncrementLevelsPassed was not called.
    s->SetScoreValue();
    auto e = s->GetScoreByLevel(6);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Value, 250);
    EXPECT_TRUE(e->LevelPassed);
    EXPECT_EQ(e->LevelsPassed, 1);
    // GetNewScore always appends; lookups keep finding the first entry.
    auto second = s->GetNewScore();
    EXPECT_EQ(s->normalScores.size(), 2u);
    EXPECT_NE(second, e);
    EXPECT_EQ(s->GetPreviousScore(), e);
}

// Lookups and totals see only the list of the current mode, so switching the mode switches the
// results without touching the stored entries.
TEST_F(SettingsInfoTest, TotalsOnEmptyListsAndPerDifficulty) {
    EXPECT_EQ(s->GetTotalScore(), 0);
    EXPECT_EQ(s->GetTotalLevelsPassed(), 0);
    EXPECT_EQ(s->GetLevelsPassed(), 0);
    s->difficultyMode = DifficultyMode::Easy;
    Run(2, 1, 100);
    s->IncrementLevelsPassed();
    s->SetScoreValue();
    s->difficultyMode = DifficultyMode::Hard;
    Run(2, 3, 700);
    s->IncrementLevelsPassed();
    s->SetScoreValue();
    // A pass with no stars still counts as a passed level.
    Run(5, 0, 50);
    s->IncrementLevelsPassed();
    s->SetScoreValue();
    EXPECT_EQ(s->easyScores.size(), 1u);
    EXPECT_EQ(s->hardScores.size(), 2u);
    // 700 for level 2 plus 50 for level 5; the 100 from the easy list stays out.
    EXPECT_EQ(s->GetTotalScore(), 750);
    EXPECT_EQ(s->GetTotalLevelsPassed(), 2);
    EXPECT_EQ(s->GetScoreByLevel(2)->Value, 700);
    s->difficultyMode = DifficultyMode::Easy;
    EXPECT_EQ(s->GetTotalScore(), 100);
    EXPECT_EQ(s->GetTotalLevelsPassed(), 1);
    EXPECT_EQ(s->GetScoreByLevel(2)->Stars, 1);
    // Level 5 was played on hard only, so the easy list has no entry and the lookup gives null.
    EXPECT_EQ(s->GetScoreByLevel(5), nullptr);
}

TEST_F(SettingsInfoTest, InvalidModeMakesEveryScoreOperationANoOp) {
    Run(1, 1, 10);
    s->IncrementLevelsPassed();
    // A value outside the enum selects no score list. Methods that return an entry then give null,
    // totals give 0 and the leaderboard id is empty.
    s->difficultyMode = static_cast<DifficultyMode>(7);
    s->IncrementLevelsPassed();
    s->IncrementLevelsFailed();
    s->SetScoreValue();
    EXPECT_EQ(s->GetNewScore(), nullptr);
    EXPECT_EQ(s->GetPreviousScore(), nullptr);
    EXPECT_EQ(s->GetScoreByLevel(1), nullptr);
    EXPECT_EQ(s->GetTotalScore(), 0);
    EXPECT_EQ(s->GetTotalLevelsPassed(), 0);
    EXPECT_EQ(s->GetLevelsPassed(), 0);
    EXPECT_EQ(s->GetLevelsFailed(), 0);
    EXPECT_EQ(s->GetLeaderBoardId(), "");
    // Only the normal entry from before the mode change exists, so the calls since then added
    // nothing to a list.
    EXPECT_EQ(s->normalScores.size() + s->easyScores.size() + s->hardScores.size(), 1u);
    // A marker that matches no mode's level; it survives the call because an unknown mode leaves
    // the field alone.
    s->difficultyLevel = 9;
    s->SetDifficultyLevel();
    EXPECT_FLOAT_EQ(s->difficultyLevel, 9);
}

TEST_F(SettingsInfoTest, DifficultyLevelAndLeaderboardReadTheLiveRecord) {
    struct Case { DifficultyMode mode; float level; std::string board; };
    const Case cases[] = {{DifficultyMode::Easy, 1, Achievements::leaderboard_high_scores_easy},
                          {DifficultyMode::Normal, 2, Achievements::leaderboard_high_scores_normal},
                          {DifficultyMode::Hard, 3, Achievements::leaderboard_high_scores_hard}};
    for (const Case& c : cases) {
        s->difficultyMode = c.mode;
        s->SetDifficultyLevel();
        EXPECT_FLOAT_EQ(s->difficultyLevel, c.level);
        // This blank record has no mode of its own set, yet it returns the board that belongs to
        // the live record's mode.
        SettingsInfo other{SettingsInfo::ZeroInit{}};  // its own mode plays no part
        EXPECT_EQ(other.GetLeaderBoardId(), c.board);
    }
    // The debug switch writes the live record only.
    Globals::SlowDownFlyingPlatform = true;
    SettingsInfo other{SettingsInfo::ZeroInit{}};
    other.difficultyMode = DifficultyMode::Easy;
    other.SetDifficultyLevel();
    EXPECT_FLOAT_EQ(other.difficultyLevel, 0);
    // The call was made on the other record, but the switch's value lands in the live one,
    // replacing the 3 left by the Hard case.
    EXPECT_FLOAT_EQ(s->difficultyLevel, -7.0f);
}

// "Today" here means less than 24 hours of elapsed time, not the same calendar date.
TEST_F(SettingsInfoTest, RewardAcceptedTodayIsLessThan24Hours) {
    EXPECT_FALSE(s->HasRewardBeenAcceptedToday());  // default date
    // Counting from the zero date, the start of year 1, to 2026 gives roughly 739,000 days.
    EXPECT_GT(s->DaysSinceLastRewardAccepted(), 700000);
    s->lastRewardedDate = DateTime::FromParts(2026, 3, 9, 12, 30, 0);  // yesterday
    struct Case { TimeSpan after; bool today; double days; };
    const Case cases[] = {
        {TimeSpan::FromHours(0), true, 0},
        {TimeSpan::FromHours(23) + TimeSpan::FromSeconds(59 * 60), true, 0},  // across midnight
        {TimeSpan::FromHours(24), false, 1},
        {TimeSpan::FromHours(47.9), false, 1},
        {TimeSpan::FromHours(49), false, 2},
    };
    for (const Case& c : cases) {
        // Each case sets the clock relative to the reward date of 9 March, 12:30. Adding 23 h 59
        // min reaches 12:29 the next day and still counts as today.
        clock->clock.Set(s->lastRewardedDate + c.after);
        EXPECT_EQ(s->HasRewardBeenAcceptedToday(), c.today) << c.after.TotalHours();
        // Days are cut down to whole numbers: 47.9 hours give 1 and 49 hours give 2, so exact
        // comparison works.
        EXPECT_EQ(s->DaysSinceLastRewardAccepted(), c.days) << c.after.TotalHours();
    }
}

TEST_F(SettingsInfoTest, StockHelpers) {
    auto& clockItem = s->inventory[ToInt(CollectibleTypes::Clock)];
    EXPECT_FALSE(s->IsInStock(CollectibleTypes::Clock));
    clockItem.available = 1;
    EXPECT_TRUE(s->IsInStock(CollectibleTypes::Clock));
    clockItem.activeCount = 1;
    // The second argument is added to activeCount first, and the answer tells whether the result
    // is above zero. Passing 0 therefore only asks.
    EXPECT_TRUE(s->IsInActiveCount(CollectibleTypes::Clock, 0));
    EXPECT_FALSE(s->IsInActiveCount(CollectibleTypes::Clock, -1));
    EXPECT_EQ(clockItem.activeCount, 0);
    EXPECT_FALSE(s->IsInActiveCount(CollectibleTypes::Clock, -1));
    // The count is not held at zero: a second decrement takes it to -1.
    EXPECT_EQ(clockItem.activeCount, -1);
    // Kinds outside the array are refused, not read past its end.
    EXPECT_FALSE(s->IsInStock(CollectibleTypes::TotalTypes));
    // A negative kind is refused as well, even though the change of 1 would otherwise give a
    // positive count.
    EXPECT_FALSE(s->IsInActiveCount(static_cast<CollectibleTypes>(-1), 1));
}

// Settling moves active items back into stock, 1 + 2 = 3, then clears the active count and the
// flag and saves. The flag alone decides whether this happens.
TEST_F(SettingsInfoTest, UpdateInventoryIfNeeded) {
    s->inventory[4].activeCount = 2;
    s->inventory[4].available = 1;
    DateTime saved = s->lastDateSaved;
    // Time has to move before each call, because an unchanged lastDateSaved is the sign that no
    // save took place.
    clock->clock.Advance(TimeSpan::FromSeconds(10));
    s->UpdateInventoryIfNeeded();  // flag clear: nothing changes, nothing saved
    EXPECT_EQ(s->inventory[4].available, 1);
    EXPECT_EQ(s->inventory[4].activeCount, 2);
    EXPECT_EQ(s->lastDateSaved, saved);
    s->inventoryNeedsSaving = true;
    s->UpdateInventoryIfNeeded();
    EXPECT_EQ(s->inventory[4].available, 3);
    EXPECT_EQ(s->inventory[4].activeCount, 0);
    EXPECT_FALSE(s->inventoryNeedsSaving);
    EXPECT_EQ(s->lastDateSaved, clock->clock.UtcNow());
    // Flag set with nothing active still saves.
    clock->clock.Advance(TimeSpan::FromSeconds(10));
    s->inventoryNeedsSaving = true;
    s->UpdateInventoryIfNeeded();
    EXPECT_EQ(s->lastDateSaved, clock->clock.UtcNow());
}

// A crafted save's stock settles and adjusts within the 32-bit bounds.
TEST_F(SettingsInfoTest, StockSumsStayInBounds) {
    struct Case {
        int32_t available, activeCount, settled;
    };
    // Sums that leave the 32-bit range stop at its ends: INT32_MAX + 1 stays INT32_MAX and
    // INT32_MIN - 1 stays INT32_MIN. The last two cases show that sums within the range are exact.
    for (const Case& c : {Case{INT32_MAX, 1, INT32_MAX}, Case{INT32_MAX, INT32_MAX, INT32_MAX},
                          Case{INT32_MIN, -1, INT32_MIN}, Case{INT32_MAX, -1, INT32_MAX - 1}, Case{5, 2, 7}}) {
        SCOPED_TRACE(std::to_string(c.available) + " + " + std::to_string(c.activeCount));
        s->inventory[3] = {CollectibleTypes::Star, c.available, c.activeCount};
        // Set again in each round, because the update clears it and would otherwise skip the next
        // case.
        s->inventoryNeedsSaving = true;
        s->UpdateInventoryIfNeeded();
        EXPECT_EQ(s->inventory[3].available, c.settled);
        EXPECT_EQ(s->inventory[3].activeCount, 0);
    }
    auto& clockItem = s->inventory[ToInt(CollectibleTypes::Clock)];
    // IsInActiveCount limits its sum the same way. A wrapped INT32_MAX + 1 would turn negative and
    // answer false instead of true.
    clockItem.activeCount = INT32_MAX;
    EXPECT_TRUE(s->IsInActiveCount(CollectibleTypes::Clock, 1));
    EXPECT_EQ(clockItem.activeCount, INT32_MAX);
    clockItem.activeCount = INT32_MIN;
    EXPECT_FALSE(s->IsInActiveCount(CollectibleTypes::Clock, -1));
    EXPECT_EQ(clockItem.activeCount, INT32_MIN);
}

// An entry with a score above zero but no passed mark gets the mark; one with a score of 0 is left
// alone. The null at the end of the list must be skipped, not dereferenced.
TEST_F(SettingsInfoTest, UpdateLevelsPassedVariableRepairsScoredEntries) {
    auto a = std::make_shared<Score>();
    a->Value = 10;
    auto b = std::make_shared<Score>();
    ScoreList list{a, b, nullptr};
    s->UpdateLevelsPassedVariable(list);
    EXPECT_TRUE(a->LevelPassed);
    EXPECT_FALSE(b->LevelPassed);
}

TEST_F(SettingsInfoTest, EnableAllLevelsReplacesProgress) {
    // Leaves a failed entry for level 7, so the zero failure counts checked below also prove that
    // old entries are replaced and not merged.
    Run(7, 1, 10);
    s->IncrementLevelsFailed();
    SettingsInfo::EnableAllLevels(*s);
    for (const ScoreList* list : {&s->easyScores, &s->normalScores, &s->hardScores}) {
        ASSERT_EQ(list->size(), 100u);
        for (int i = 0; i < 100; ++i) {
            const Score& e = *(*list)[i];
            // Entries are in level order, with level n at index n - 1.
            EXPECT_EQ(e.Level, i + 1);
            EXPECT_EQ(e.Building, 1);
            EXPECT_TRUE(e.LevelPassed);
            // Stars and scores are checked by range only, 0 to 3 and 0 to 19999, so the test does
            // not depend on particular values.
            EXPECT_GE(e.Stars, 0);
            EXPECT_LE(e.Stars, 3);
            EXPECT_GE(e.Value, 0);
            EXPECT_LE(e.Value, 19999);
            EXPECT_EQ(e.LevelsPassed, 0);
            EXPECT_EQ(e.LevelsFailed, 0);
        }
    }
    EXPECT_EQ(s->lastLevelPassed, 100);
    EXPECT_EQ(s->coinBalance, 1000);
}

// Uses no fixture, since these plain records need neither the engine nor the game data.
TEST(ScoreRecordsTest, Defaults) {
    Score sc;
    EXPECT_EQ(sc.Building + sc.Level + sc.Value + sc.Stars + sc.LevelsPassed + sc.LevelsFailed, 0);
    EXPECT_FALSE(sc.LevelPassed);
    EXPECT_EQ(sc.ObtainedDate.ticks, 0);
    InventoryItem item;
    EXPECT_EQ(item.itemType, CollectibleTypes::None);
    Oxlumen::Gaming::Achievement a;
    EXPECT_FALSE(a.ReportedDate.has_value());
    // Pins the number behind the name, so reordering the enum is noticed.
    EXPECT_EQ(ToInt(Oxlumen::Gaming::AchievementType::Incremental), 2);
}

}  // namespace
