// The achievement builder, the reports to the local service and what its
// screens read back.
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "foundation/Enumerations.h"
#include "level/LevelInfo.h"
#include "services/AchievementManagerGoogle.h"

namespace {

using namespace servicestest;

struct LevelRun {
    const char* name;
    // Gems and stars come in pairs, taken and placed, because their achievements depend on the two
    // being equal. The others are plain counts of what was taken.
    int coins, gems, gemsPlaced, stars, starsPlaced, adrenaline, invisibility, clocks;
    std::vector<std::pair<std::string, double>> expected;  // identifier and progress, in order
};

// Taken items are indexed by CollectibleTypes and placed ones by GameEntities, two separate
// enumerations, so gems and stars each need an entry in both arrays.
LevelInfo Level(const LevelRun& r) {
    LevelInfo info;
    // Both arrays get their size here, before the lines below index into them.
    info.collectibleCount = CountArray(LevelInfo::kCollectibleKinds);
    info.gameEntities = CountArray(LevelInfo::kEntityKinds);
    info.collectibleCount[ToInt(CollectibleTypes::Coin)] = r.coins;
    info.collectibleCount[ToInt(CollectibleTypes::Gem)] = r.gems;
    info.gameEntities[ToInt(GameEntities::Gem)] = r.gemsPlaced;
    info.collectibleCount[ToInt(CollectibleTypes::Star)] = r.stars;
    info.gameEntities[ToInt(GameEntities::Star)] = r.starsPlaced;
    info.collectibleCount[ToInt(CollectibleTypes::AdrenalinePotion)] = r.adrenaline;
    info.collectibleCount[ToInt(CollectibleTypes::InvisPotion)] = r.invisibility;
    info.collectibleCount[ToInt(CollectibleTypes::Clock)] = r.clocks;
    return info;
}

const std::string kJewel = "achievement_jewel_appraiser_i", kMidas = "achievement_midas_touch_i",
                  kJava = "achievement_java_junkie_i", kCloak = "achievement_cloaking_guru_i",
                  kTime = "achievement_time_shifter_i", kRock1 = "achievement_rockstar_i",
                  kRock2 = "achievement_rockstar_ii", kRock3 = "achievement_rockstar_iii",
                  kRock4 = "achievement_rockstar_iv";

TEST(AchievementBuilderTest, EachRunEarnsItsAchievementsInTableOrder) {
    // Coins earn their entry from 100 on: 100 is enough, 99 is not. Potions and clocks pass on
    // their count as progress, so two adrenaline potions give 2. Taking every star gives one step
    // to each of the four rockstar entries at once.
    const LevelRun runs[] = {
        // The first level: no gem placed or taken counts as every gem; one star missed.
        {"first level", 40, 0, 0, 2, 3, 0, 0, 0, {{kJewel, 100}}},
        {"a gem left behind, 100 coins", 100, 2, 3, 1, 3, 0, 0, 0, {{kMidas, 100}}},
        {"99 coins are not enough", 99, 1, 2, 0, 1, 0, 0, 0, {}},
        {"two of three adrenaline potions, one of each other kind", 10, 1, 2, 0, 1, 2, 1, 1,
         {{kJava, 2}, {kCloak, 1}, {kTime, 1}}},
        {"every star", 120, 3, 3, 3, 3, 0, 0, 0,
         {{kJewel, 100}, {kMidas, 100}, {kRock1, 1}, {kRock2, 1}, {kRock3, 1}, {kRock4, 1}}},
    };
    // One builder serves all runs, so entries left over from an earlier run would show up as a
    // wrong list size.
    Oxlumen::Gaming::AchievementManagerGoogle builder;
    for (const LevelRun& r : runs) {
        SCOPED_TRACE(r.name);
        auto list = builder.GetAchivements(Level(r));
        // Stops the test on a wrong size, since the loop below indexes both lists with the same
        // counter.
        ASSERT_EQ(list.size(), r.expected.size());
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i]->Id, r.expected[i].first);
            EXPECT_EQ(list[i]->Progress, r.expected[i].second);
            // These two are earned at once, with a progress of 100 percent, and carry the
            // ReportProgress flag. For the other entries progress is a number of steps and the
            // flag stays off.
            bool standard = r.expected[i].first == kJewel || r.expected[i].first == kMidas;
            EXPECT_EQ(list[i]->Type, standard ? AchievementType::Standard : AchievementType::Incremental);
            EXPECT_EQ(list[i]->ReportProgress, standard);
            EXPECT_FALSE(list[i]->ReportedDate);
        }
    }
    // A level never prepared counts nothing, so zero gems equal zero gems.
    auto list = builder.GetAchivements(LevelInfo{});
    // The jewel entry and the four rockstar entries: zero stars equal zero stars as well, while
    // zero coins fall short of 100.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0]->Id, kJewel);
    EXPECT_EQ(list[1]->Id, kRock1);
}

class ReportTest : public ServicesTest {
protected:
    // Returns a pointer into the given list, so that list must outlive it. A missing identifier
    // gives null.
    const AchievementView* Find(const std::vector<AchievementView>& list, const std::string& id) {
        for (auto& a : list)
            if (a.id == id) return &a;
        return nullptr;
    }
    // Counts the log texts that equal the given one exactly, so a test can tell how many entries
    // were reported and not merely that some were.
    int Lines(const std::string& text) {
        int n = 0;
        for (auto& t : log.texts()) n += t == text ? 1 : 0;
        return n;
    }
};

TEST_F(ReportTest, StandardAndIncrementalReportsReachTheServiceAndStampTheEntries) {
    ASSERT_TRUE(SignIn());
    Oxlumen::Gaming::AchievementManagerGoogle builder;
    // Earns three entries: zero of zero gems, 100 coins and two adrenaline potions. The one star
    // placed but not taken keeps the rockstar entries out.
    auto list = builder.GetAchivements(Level({"", 100, 0, 0, 0, 1, 2, 0, 0, {}}));
    // A standard entry without ReportProgress is skipped and keeps no date.
    auto quiet = std::make_shared<Achievement>();
    quiet->Id = kMidas;
    quiet->Type = AchievementType::Standard;
    quiet->Progress = 50;
    list.push_back(quiet);
    // Drops what signing in logged, so the count below covers the report alone.
    log.Clear();
    // Moves the time on from 20:00:00, so a stamp of 20:01:30 can only come from the moment of the
    // report.
    clock.clock.Advance(engine::TimeSpan::FromSeconds(90));
    GameServices::ReportProgress(list);
    EXPECT_EQ(Lines("OXLUMEN-LOG - Achievement progress reported Successfully."), 3);
    // Leaves out the last entry, the quiet one added above. Writing i + 1 < size() avoids the
    // wrap-around that size() - 1 would have on an empty list.
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        ASSERT_TRUE(list[i]->ReportedDate) << list[i]->Id;
        EXPECT_EQ(*list[i]->ReportedDate, engine::DateTime::FromParts(2026, 12, 24, 20, 1, 30));
    }
    EXPECT_FALSE(quiet->ReportedDate);

    auto shown = GameServices::Client().LoadAchievements();
    // The service lists all nine achievements, including those without any report so far.
    ASSERT_EQ(shown.size(), 9u);
    EXPECT_TRUE(Find(shown, kJewel)->unlocked);
    EXPECT_EQ(Find(shown, kJewel)->unlockedDate, engine::DateTime::FromParts(2026, 12, 24, 20, 1, 30));
    EXPECT_TRUE(Find(shown, kMidas)->unlocked);
    const AchievementView* java = Find(shown, kJava);
    EXPECT_FALSE(java->unlocked);
    EXPECT_EQ(java->currentSteps, 2);
    EXPECT_EQ(java->totalSteps, 25);
    // Two of 25 steps are 8 percent.
    EXPECT_DOUBLE_EQ(java->percent, 8.0);
    EXPECT_FALSE(Find(shown, kRock1)->unlocked);
    EXPECT_EQ(Find(shown, kRock1)->currentSteps, 0);
    EXPECT_EQ(Find(shown, kRock1)->name, "Rockstar I");
}

TEST_F(ReportTest, IncrementsAddUpAcrossLevelsAndUnlockAtTheServicesTotal) {
    ASSERT_TRUE(SignIn());
    Oxlumen::Gaming::AchievementManagerGoogle builder;
    for (int level = 1; level <= 10; ++level) {
        // Three of three stars give each rockstar entry one step per level, so the tenth round
        // brings the first of them to its total.
        auto list = builder.GetAchivements(Level({"", 0, 0, 0, 3, 3, 0, 0, 0, {}}));
        GameServices::ReportProgress(list);
        // The pointer leads into a temporary list that lives only until the end of this statement,
        // so the flag is read right here.
        bool unlocked = Find(GameServices::Client().LoadAchievements(), kRock1)->unlocked;
        EXPECT_EQ(unlocked, level == 10) << "after level " << level;
    }
    auto shown = GameServices::Client().LoadAchievements();
    EXPECT_EQ(Find(shown, kRock1)->currentSteps, 10);
    EXPECT_EQ(Find(shown, kRock2)->currentSteps, 10);
    // The second entry has the same ten steps but needs more of them, so it stays locked.
    EXPECT_FALSE(Find(shown, kRock2)->unlocked);
    // More steps than the total stop at the total.
    for (int i = 0; i < 3; ++i) GameServices::ReportProgress(builder.GetAchivements(Level({"", 0, 0, 0, 1, 1, 0, 0, 0, {}})));
    // Three more steps would make 13.
    EXPECT_EQ(Find(GameServices::Client().LoadAchievements(), kRock1)->currentSteps, 10);
}

TEST_F(ReportTest, ReportsWhileSignedOutFailAndAreOnlyLogged) {
    Oxlumen::Gaming::AchievementManagerGoogle builder;
    // Six entries: one for the adrenaline potion, one for zero of zero gems and four for zero of
    // zero stars. Each of them logs its own failure.
    auto list = builder.GetAchivements(Level({"", 0, 0, 0, 0, 0, 1, 0, 0, {}}));
    GameServices::ReportProgress(list);
    EXPECT_EQ(Lines("OXLUMEN-LOG - Achievement progress not reported Successfully."), 6);
    GameServices::ReportScore({500, "leaderboard_high_scores_normal"});
    EXPECT_EQ(Lines("OXLUMEN-LOG - Score not reported Successfully."), 1);
    GameServices::ReportProgress({});  // nothing earned: nothing reported
    EXPECT_EQ(Lines("OXLUMEN-LOG - Achievement progress not reported Successfully."), 6);
}

TEST_F(ReportTest, EachDifficultyHasItsOwnLeaderboardOfBestTotals) {
    // Creates the game data that the next line dereferences.
    GameManager::EnsureGameData();
    auto& settings = *GameManager::gameData->settingsInfo;
    ASSERT_TRUE(SignIn());
    const std::pair<DifficultyMode, int32_t> reports[] = {
        {DifficultyMode::Easy, 300}, {DifficultyMode::Normal, 500}, {DifficultyMode::Hard, 900},
        {DifficultyMode::Normal, 450},  // lower than the best: no new entry
        {DifficultyMode::Normal, 800},
    };
    for (auto [mode, total] : reports) {
        // The mode has to be set before the report, because GetLeaderBoardId() derives the board
        // from it.
        settings.difficultyMode = mode;
        GameServices::ReportScore({total, settings.GetLeaderBoardId()});
        // Gives each report its own hour. With the first at 20:00, the 500 is posted at 21:00 and
        // the 800, the fifth report, at midnight.
        clock.clock.Advance(engine::TimeSpan::FromHours(1));
    }
    // The 450 counts as reported too: the service accepts it but adds no entry to the board.
    EXPECT_EQ(Lines("OXLUMEN-LOG - Score reported Successfully."), 5);
    auto normal = GameServices::Client().LoadLeaderboard("leaderboard_high_scores_normal");
    EXPECT_EQ(normal.name, "High Scores - Normal");
    // Of 500, 450 and 800 only the two that were a new best are kept, with the highest ranked
    // first.
    ASSERT_EQ(normal.entries.size(), 2u);
    EXPECT_EQ(normal.entries[0].rank, 1);
    EXPECT_EQ(normal.entries[0].value, 800);
    EXPECT_EQ(normal.entries[0].playerName, "Ned");
    EXPECT_EQ(normal.entries[0].date, engine::DateTime::FromParts(2026, 12, 25, 0, 0, 0));
    EXPECT_EQ(normal.entries[1].value, 500);
    EXPECT_EQ(normal.entries[1].date, engine::DateTime::FromParts(2026, 12, 24, 21, 0, 0));
    auto easy = GameServices::Client().LoadLeaderboard("leaderboard_high_scores_easy");
    ASSERT_EQ(easy.entries.size(), 1u);
    EXPECT_EQ(easy.entries[0].value, 300);
    EXPECT_EQ(GameServices::Client().LoadLeaderboard("leaderboard_high_scores_hard").entries.at(0).value, 900);
    // An invalid difficulty names no board; the service refuses it.
    settings.difficultyMode = static_cast<DifficultyMode>(9);
    GameServices::ReportScore({100, settings.GetLeaderBoardId()});
    EXPECT_EQ(Lines("OXLUMEN-LOG - Score not reported Successfully."), 1);
}

// Stands in for the game's own screens.
class TestScreens : public IGameServicesScreens {
public:
    // Each method keeps what it was given and counts the call, so a test can check both whether a
    // screen opened and what it showed.
    void ShowAchievements(const std::vector<AchievementView>& a) override { achievements = a, ++shown; }
    void ShowLeaderboard(const LeaderboardView& l) override { board = l, ++shown; }
    void ShowLeaderboards(const std::vector<LeaderboardView>& l) override { boards = l, ++shown; }
    void ChooseSavedGame(const std::string&, const std::vector<SavedGameMetadata>& games, bool, bool,
                         std::function<void(std::optional<std::string>)> done) override {
        offered = games;
        ++shown;
        // Answers at once, within the call, with whatever the test put into choice. Left unset, it
        // stands for no game chosen.
        done(choice);
    }
    int shown = 0;
    std::vector<AchievementView> achievements;
    LeaderboardView board;
    std::vector<LeaderboardView> boards;
    std::vector<SavedGameMetadata> offered;
    std::optional<std::string> choice;
};

TEST_F(ReportTest, ScreensOpenOnlyForASignedInPlayer) {
    auto screens = std::make_shared<TestScreens>();
    LocalGameServicesClient::SetScreens(screens);
    GameServices::ShowAchievements();
    GameServices::ShowLeaderBoard("leaderboard_high_scores_easy");
    GameServices::ShowLeaderBoard();
    // None of the three calls above may reach the screens before signing in; each leaves one log
    // line instead.
    EXPECT_EQ(screens->shown, 0);
    EXPECT_EQ(GameLines(), (std::vector<std::string>{
                               "OXLUMEN-LOG - User is not authenticated to Google Play Game Services.",
                               "OXLUMEN-LOG - Unable to connect to Google Play Game Services.",
                               "OXLUMEN-LOG - User is not authenticated to Google Play Game Services.",
                           }));
    ASSERT_TRUE(SignIn());
    GameServices::ReportScore({1234, "leaderboard_high_scores_easy"});
    GameServices::ShowAchievements();
    EXPECT_EQ(screens->achievements.size(), 9u);
    GameServices::ShowLeaderBoard("leaderboard_high_scores_easy");
    ASSERT_EQ(screens->board.entries.size(), 1u);
    EXPECT_EQ(screens->board.entries[0].value, 1234);
    GameServices::ShowLeaderBoard();
    // One board for each difficulty, although only the easy one has a score.
    EXPECT_EQ(screens->boards.size(), 3u);
}

// What the success scene will do once it lands: build, keep, report, save, post the total.
TEST_F(ReportTest, PassingALevelUnlocksAnAchievementAndPostsTheTotal) {
    GameManager::EnsureGameData();
    auto settings = GameManager::gameData->settingsInfo;
    ASSERT_TRUE(SignIn());
    // Without this setting the whole block of reporting and saving below is skipped.
    settings->set_optedInGameServicesCloud(true);
    auto& gd = *GameManager::gameData;
    // Comes before the counts are filled in, since a level that was never prepared has none.
    gd.levelInfo->PrepareNewLevel(1, 1);
    gd.levelInfo->collectibleCount[ToInt(CollectibleTypes::Coin)] = 120;
    gd.levelInfo->levelScores[ToInt(CollectibleTypes::Coin)] = 1200;
    settings->IncrementLevelsPassed();
    // Takes the level's score into the settings, from where GetTotalScore() supplies the 1200 that
    // is posted below.
    settings->SetScoreValue();
    if (settings->optedInGameServicesCloud()) {
        settings->achievements = Oxlumen::Gaming::AchievementManagerGoogle().GetAchivements(*gd.levelInfo);
        // Stamps the date into the entries the settings hold, so it must run before SaveSettings()
        // or the saved list would lack the dates.
        GameServices::ReportProgress(settings->achievements);
        settings->SaveSettings();
        GameServices::ReportScore({settings->GetTotalScore(), settings->GetLeaderBoardId()});
    }
    auto shown = GameServices::Client().LoadAchievements();
    EXPECT_TRUE(Find(shown, kMidas)->unlocked);
    // No difficulty is chosen in this test, so the total goes to the normal board.
    EXPECT_EQ(GameServices::Client().LoadLeaderboard("leaderboard_high_scores_normal").entries.at(0).value, 1200);
    // The stored list carries the time of each report.
    auto stored = SettingsInfo::FromByteArray(SettingsInfo::ToByteArray(*settings));
    ASSERT_TRUE(stored);
    ASSERT_FALSE(stored->achievements.empty());
    EXPECT_TRUE(stored->achievements[0]->ReportedDate);
}

}  // namespace
