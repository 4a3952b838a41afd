// The two result scenes: what the success scene records, saves and reports,
// what the failure scene counts, and when it plays an advert.
#include <fstream>
#include <iterator>

#include "MenuFixture.h"

#include "engine/core/Transform.h"
#include "foundation/Enumerations.h"
#include "engine/platform/Storage.h"
#include "foundation/Globals.h"
#include "level/LevelInfo.h"
#include "services/Advertisement.h"
#include "ui/FailSceneHandler.h"
#include "ui/SuccessSceneHandler.h"

using engine::GameObject;
using Oxlumen::NabberNed::Adverts::Advertisement;
using Oxlumen::NabberNed::Adverts::IAdvertService;
using Oxlumen::NabberNed::Adverts::ShowResult;

namespace {

// Calls back inside Show with the answer set beforehand, so the counters have settled when Show
// returns. The placement is noted before the answer, so an advert that fails to start still counts
// as an attempt in the list.
class FakeAdverts : public IAdvertService {
public:
    bool ready = true;
    ShowResult answer = ShowResult::Skipped;
    std::vector<std::string> shown;
    bool IsInitialized() const override { return true; }
    bool IsReady(const std::string&) const override { return ready; }
    void Show(const std::string& placement, std::function<void(ShowResult)> done) override {
        shown.push_back(placement);
        done(answer);
    }
};

// Stands in for the game services and notes what is reported. Plain and incremental achievements
// share one list, because the tests only ask whether anything was sent.
class ReportingServices : public menutest::FakeServices {
public:
    std::vector<std::string> progress;
    std::vector<std::pair<int64_t, std::string>> scores;
    void ReportProgress(const std::string& id, double, std::function<void(bool)> done) override {
        progress.push_back(id);
        // A caller may pass no callback; calling an empty std::function would throw.
        if (done) done(true);
    }
    void IncrementAchievement(const std::string& id, int32_t, std::function<void(bool)> done) override {
        progress.push_back(id);
        if (done) done(true);
    }
    void ReportScore(int64_t score, const std::string& board, std::function<void(bool)> done) override {
        scores.emplace_back(score, board);
        if (done) done(true);
    }
    // (level, difficulty) of each whole score.
    std::vector<std::pair<int32_t, int32_t>> covers;
    // Passes on to the plain overload, so one whole score lands in both lists. The callback is
    // moved because it is not used again here.
    void ReportScore(const Oxlumen::Gaming::Score& score, std::function<void(bool)> done) override {
        covers.emplace_back(score.Level, score.Difficulty);
        ReportScore(score.Value, score.Board, std::move(done));
    }
};

// The part before the first slash names a root object, the rest is a path below it:
// "Canvas/Results/Coins" looks up "Results/Coins" under Canvas. The object found has to carry a
// Text. A missing one gives a string naming the path, so the comparison fails readably instead of
// reading through null.
std::string Text(const std::string& path) {
    GameObject* root = GameObject::Find(path.substr(0, path.find('/')));
    engine::Transform* t = root ? root->transform()->Find(path.substr(path.find('/') + 1)) : nullptr;
    return t ? t->gameObject()->GetComponent<engine::Text>()->text : "<missing " + path + ">";
}

class ResultSceneTest : public menutest::MenuTest {
protected:
    // The fakes go in before Boot, so start-up already meets them. The base's own services pointer
    // is switched as well, to keep both on the same client. Normal mode with the tutorial off
    // sends results to normalScores.
    void SetUp() override {
        MenuTest::SetUp();
        reporting = std::make_shared<ReportingServices>();
        services = reporting;
        Oxlumen::Gaming::GameServices::SetClient(reporting);
        adverts = std::make_shared<FakeAdverts>();
        Advertisement::SetService(adverts);
        Globals::SkipAds = false;
        Boot();
        settings().showTutorial = false;
        settings().difficultyMode = DifficultyMode::Normal;
    }
    void TearDown() override {
        Advertisement::SetService(nullptr);
        MenuTest::TearDown();
    }
    // A level ended with these takings.
    void Ended(int level, int coins, int stars, int gems = 0, int potions = 0) {
        // Points are count times worth: Ended(1, 12, 2, 3, 1) gives 120 for coins, 150 for gems,
        // 200 for stars and 25 for potions, 495 in all. The level is prepared first because
        // preparing clears the takings. Stars also need their count, which the rating is taken
        // from; the score alone would not set it.
        GameData& gd = *GameManager::gameData;
        gd.levelInfo->PrepareNewLevel(gd.buildingNumber, level);
        LevelInfo& info = *gd.levelInfo;
        info.levelScores[ToInt(CollectibleTypes::Coin)] = coins * 10;
        info.levelScores[ToInt(CollectibleTypes::Gem)] = gems * 50;
        info.levelScores[ToInt(CollectibleTypes::Star)] = stars * 100;
        info.levelScores[ToInt(CollectibleTypes::Clock)] = potions * 25;
        info.collectibleCount[ToInt(CollectibleTypes::Star)] = stars;
    }
    // The result scenes record and save on opening, so the file can be read as soon as this
    // returns.
    void Open(const char* scene) {
        ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow(scene));
        Frame({});
    }
    // The record as the file on disk holds it.
    std::shared_ptr<SettingsInfo> OnDisk() const {
        // Null for a missing or empty file. Decoding from disk each time keeps the record in
        // memory from standing in for one that was never written.
        std::ifstream in(Globals::SettingsFilePath, std::ios::binary);
        // The extra parentheses round the first iterator matter: without them the line would
        // declare a function, not a vector.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return bytes.empty() ? nullptr : SettingsInfo::FromByteArray(bytes);
    }
    // Raw bytes, empty when there is no file. Comparing them before and after shows whether a save
    // changed anything, whichever field it was.
    std::vector<uint8_t> FileBytes() const {
        std::ifstream in(Globals::SettingsFilePath, std::ios::binary);
        return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
    }
    void Seconds(float s) {
        // Whole frames, rounded down: 2 seconds are 120 frames.
        for (int i = 0; i < static_cast<int>(s * 60); ++i) Frame({});
    }
    std::shared_ptr<ReportingServices> reporting;
    std::shared_ptr<FakeAdverts> adverts;
};

TEST_F(ResultSceneTest, AFirstPassIsRecordedSavedAndShownWithTheStarsFillingOneByOne) {
    Ended(1, 12, 2, 3, 1);
    // 125.7 seconds is 2 minutes and 5 seconds with the fraction dropped. The scene pads the
    // seconds to 2:05, the log line does not and reads 2:5.
    GameManager::gameData->levelInfo->levelTimeRaw = 125.7f;
    Open("SuccessScene");
    auto saved = OnDisk();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->lastLevelPassed, 1);
    ASSERT_EQ(saved->normalScores.size(), 1u);
    EXPECT_EQ(saved->normalScores[0]->Value, 120 + 150 + 200 + 25);
    EXPECT_EQ(saved->normalScores[0]->Stars, 2);
    EXPECT_TRUE(saved->normalScores[0]->LevelPassed);

    EXPECT_EQ(Text("Canvas/Results/Coins"), "120");
    EXPECT_EQ(Text("Canvas/Results/Gems"), "150");
    EXPECT_EQ(Text("Canvas/Results/StarScore"), "200");
    EXPECT_EQ(Text("Canvas/Results/Boosters"), "25");
    EXPECT_EQ(Text("Canvas/Results/LevelScore"), "495");
    // Equal to the level score because this is the only level on record.
    EXPECT_EQ(Text("Canvas/Results/TotalScore"), "495");
    EXPECT_EQ(Text("Canvas/Results/Time"), "2:05");
    EXPECT_NE(Text("Canvas/LootName"), "");
    EXPECT_NE(GameLines().end(), std::find(GameLines().begin(), GameLines().end(), "OXLUMEN-LOG - Level Time (mm/ss): 2:5"));

    auto* handler = GameObject::Find("Result")->GetComponent<SuccessSceneHandler>();
    auto shown = [&] {
        return std::vector<bool>{handler->star1Image->gameObject()->activeSelf(), handler->star2Image->gameObject()->activeSelf(),
                                 handler->star3Image->gameObject()->activeSelf()};
    };
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    // The extra 0.05 seconds are three frames, enough to be past the first star and well before
    // the second.
    Seconds(handler->starInterval + 0.05f);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Sounding("StarCollect"), 1);
    Seconds(2);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false})) << "two stars earned, two shown";
}

// A second pass keeps the better of each, and saves only when something changed.
TEST_F(ResultSceneTest, APassAgainKeepsTheBetterScoreAndNeverLowersTheStars) {
    // Each case follows a first pass worth 300 points and two stars. The second passes bring 10 +
    // 100 = 110, then 400 + 100 = 500, then 0 + 300 = 300. The last one equals the old score, so
    // there the third star alone is the reason to save.
    struct Case {
        const char* what;
        int coins, stars;
        int value, keptStars;
        bool saves;
    } cases[] = {
        {"worse in both", 1, 1, 300, 2, false},
        {"a better score, fewer stars", 40, 1, 500, 2, true},
        {"more stars, a lower score", 0, 3, 300, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to an empty record, or the previous case's best would be the one to beat.
        settings().normalScores.clear();
        settings().lastLevelPassed = 0;
        Ended(1, 10, 2);  // 100 + 200
        Open("SuccessScene");
        const auto before = FileBytes();
        Ended(1, c.coins, c.stars);
        Open("SuccessScene");
        auto saved = OnDisk();
        ASSERT_EQ(saved->normalScores.size(), 1u);
        EXPECT_EQ(saved->normalScores[0]->Value, c.value);
        EXPECT_EQ(saved->normalScores[0]->Stars, c.keptStars);
        EXPECT_EQ(FileBytes() != before, c.saves);
        // Holds for the worse pass too, where the file stayed the same: the count then lives in
        // memory only.
        EXPECT_EQ(settings().normalScores[0]->LevelsPassed, 2) << "both passes counted in the record";
    }
}

// A worse pass of a level beyond the count of passed levels still saves: the
// next level opens.
TEST_F(ResultSceneTest, AWorsePassBeyondThePassedLevelsStillOpensTheNextLevelAndSaves) {
    Ended(2, 10, 2);
    Open("SuccessScene");  // level 2 recorded, one level passed in all
    settings().lastLevelPassed = 0;
    const auto before = FileBytes();
    // 10 points and no star against the recorded 300 and two. Neither is an improvement, so the
    // level reached is what makes this pass save.
    Ended(2, 1, 0);
    Open("SuccessScene");
    EXPECT_NE(FileBytes(), before);
    EXPECT_EQ(OnDisk()->lastLevelPassed, 2);
    EXPECT_EQ(OnDisk()->normalScores[0]->Value, 300);
}

TEST_F(ResultSceneTest, OnlyAnOptedInPlayerReportsAchievementsAndTheTotalScore) {
    // The first pass is made without opting in and must send nothing, yet its 300 points belong to
    // the total sent later.
    Ended(1, 10, 2);
    Open("SuccessScene");
    EXPECT_TRUE(reporting->scores.empty());
    EXPECT_TRUE(reporting->progress.empty());

    settings().set_optedInGameServicesCloud(true);
    // Opting in comes before connecting; the next line relies on the fake answering at once.
    Oxlumen::Gaming::GameServices::Connect(false, nullptr);
    ASSERT_TRUE(Oxlumen::Gaming::GameServices::IsConnected);
    Ended(2, 20, 1);
    Open("SuccessScene");
    EXPECT_FALSE(reporting->progress.empty());
    EXPECT_FALSE(settings().achievements.empty());
    ASSERT_EQ(reporting->scores.size(), 1u);
    // Level 1 gave 100 + 200 and level 2 gives 200 + 100: the board gets the sum of the record,
    // not the level just passed.
    EXPECT_EQ(reporting->scores[0].first, 300 + 300);
    EXPECT_EQ(reporting->scores[0].second, settings().GetLeaderBoardId());
    // The total covers levels 1 and 2 of the Normal mode.
    ASSERT_EQ(reporting->covers.size(), 1u);
    EXPECT_EQ(reporting->covers[0], std::make_pair(2, 2));
    EXPECT_EQ(OnDisk()->achievements.size(), settings().achievements.size());
}

TEST_F(ResultSceneTest, TheTutorialRecordsNothingAndItsNextLevelIsLevelOneAtTheModesDifficulty) {
    settings().showTutorial = true;
    settings().difficultyLevel = Globals::TutorialDifficulyLevel;
    settings().difficultyMode = DifficultyMode::Hard;
    // Any value above 0 would do; it makes the reset to 0 below visible.
    Globals::RetriesWithoutAds = 2;
    Ended(0, 5, 1);
    // Read after the level ended and before the scene opens, so a difference could come only from
    // the scene.
    const auto before = FileBytes();
    Open("SuccessScene");
    EXPECT_EQ(FileBytes(), before);
    EXPECT_TRUE(settings().hardScores.empty());
    EXPECT_EQ(settings().lastLevelPassed, 0);
    // The takings are still shown, 5 coins at 10 each, although nothing is recorded.
    EXPECT_EQ(Text("Canvas/Results/Coins"), "50");
    EXPECT_EQ(Globals::RetriesWithoutAds, 0) << "any passed level resets the advert counters";
    auto* handler = GameObject::Find("Result")->GetComponent<SuccessSceneHandler>();
    EXPECT_EQ(handler->lootImage->overrideSprite, GameManager::gameData->lootItems[0]);

    Press("Canvas/NextLevel");
    EXPECT_FALSE(settings().showTutorial);
    EXPECT_EQ(settings().difficultyLevel, Globals::DifficultyLevelHard);
    EXPECT_EQ(GameManager::gameData->levelNumber, 1);
    // The button only asks for the scene; it comes in with the following frame.
    Frame({});
    EXPECT_EQ(engine::Runtime::Get().activeSceneName(), "LoadingScene");
}

TEST_F(ResultSceneTest, NextLevelAfterTheLastLevelReplaysItAndRestartReplaysTheSameLevel) {
    const int last = GameManager::gameData->defaultMaximumLevels;
    Ended(last, 1, 0);
    Open("SuccessScene");
    Press("Canvas/NextLevel");
    EXPECT_EQ(GameManager::gameData->levelNumber, last);
    // Lets the requested scene come in before the next level is prepared; otherwise the request
    // would still be pending when SuccessScene opens again.
    Frame({});
    Ended(7, 1, 0);
    Open("SuccessScene");
    engine::Time::timeScale = 0;  // a hint window left open in the level
    Press("Canvas/Restart");
    EXPECT_EQ(GameManager::gameData->levelNumber, 7);
    // The level had ended with 10 points, so 0 shows that Restart prepared it again rather than
    // only keeping its number.
    EXPECT_EQ(GameManager::gameData->levelInfo->levelScore(), 0) << "prepared afresh";
    EXPECT_EQ(engine::Time::timeScale, 1) << "the next level does not start frozen";
    Frame({});
    EXPECT_EQ(engine::Runtime::Get().activeSceneName(), "LoadingScene");
}

// Failures go into the same list of scores as passes, with LevelPassed left false. The tutorial
// differs by outcome: passing it records nothing, failing it adds a second entry here.
TEST_F(ResultSceneTest, TheFailSceneCountsTheFailureSavesItAndShowsHowFarTheThiefGot) {
    Ended(1, 3, 1, 1, 1);
    GameManager::gameData->levelInfo->floorCountIndex = 12;
    Open("FailScene");
    EXPECT_EQ(Text("Canvas/FloorsPassed"), "12 OUT OF 50 FLOORS PASSED");
    EXPECT_EQ(Text("Canvas/Results/Coins"), "30");
    EXPECT_EQ(Text("Canvas/Results/LevelScore"), "205");  // 30 + 50 + 100 + 25
    auto saved = OnDisk();
    ASSERT_EQ(saved->normalScores.size(), 1u);
    EXPECT_EQ(saved->normalScores[0]->LevelsFailed, 1);
    EXPECT_FALSE(saved->normalScores[0]->LevelPassed);

    settings().showTutorial = true;
    Ended(0, 0, 0);
    Open("FailScene");
    EXPECT_EQ(OnDisk()->normalScores.size(), 2u) << "a failed tutorial is counted too";
    auto* handler = GameObject::Find("Result")->GetComponent<FailSceneHandler>();
    EXPECT_EQ(handler->lootImage->overrideSprite, GameManager::gameData->lootItems[0]);
}

// A pass that cannot be saved says so in the success scene, and the record in
// memory reaches the disk once it works again: at the next save or at quit.
TEST_F(ResultSceneTest, AFailedSaveIsShownInTheSceneAndMadeGoodByTheNextSaveOrAtQuit) {
    // The write fault is global and would reach later tests. The destructor clears it even when an
    // ASSERT leaves the test early.
    struct FaultGuard {
        ~FaultGuard() { engine::Storage::SetWriteFault(nullptr); }
    } guard;
    for (const char* makeGood : {"the next save", "quit"}) {
        SCOPED_TRACE(makeGood);
        settings().normalScores.clear();
        settings().lastLevelPassed = 0;
        // Puts a good file on disk while writing still works; the failed save must leave exactly
        // these bytes.
        ASSERT_TRUE(settings().SaveSettings());
        const auto before = FileBytes();
        const std::string target = Globals::SettingsFilePath;
        // Only the settings file fails, with the error for a full disk; 0 lets other writes
        // through.
        engine::Storage::SetWriteFault([&](const std::string& path) { return path == target ? ENOSPC : 0; });

        Ended(1, 12, 2);
        Open("SuccessScene");
        Frame({});
        EXPECT_EQ(Text("Canvas/Title"), "LEVEL 1 PASSED");
        ASSERT_EQ(LiveWindows(), std::vector<std::string>{"SaveNoticeWindow-1"});
        EXPECT_EQ(Text("WindowCanvas/SaveNoticeWindow-1/Panel/Title"), "PROGRESS NOT SAVED");
        EXPECT_NE(Text("WindowCanvas/SaveNoticeWindow-1/Panel/Content/Body").find("No space left on device"),
                  std::string::npos);
        EXPECT_EQ(FileBytes(), before);

        engine::Storage::SetWriteFault(nullptr);
        if (std::string(makeGood) == "quit") {
            engine::Runtime::Get().SendApplicationQuit();
        } else {
            // This failure of level 2 saves the whole record, and with it the pass of level 1 that
            // could not be written before.
            Ended(2, 0, 0);
            Open("FailScene");
            Frame({});
            EXPECT_TRUE(LiveWindows().empty()) << "this save worked";
        }
        auto saved = OnDisk();
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->lastLevelPassed, 1);
        // At least one, because the way through the fail scene adds an entry for level 2 and
        // quitting does not.
        ASSERT_GE(saved->normalScores.size(), 1u);
        EXPECT_EQ(saved->normalScores[0]->Value, 120 + 200);
        // On the way through quit the notice is still open; no window may carry over into another
        // round.
        WindowManager::CloseAllWindows();
    }
}

// From a fresh start: three failures without an advert, then one; after five
// skippable adverts the non-skippable one, then four skippable ones again.
TEST_F(ResultSceneTest, AdvertsFollowEveryFourthFailureAndEverySixthIsNotSkippable) {
    std::vector<std::string> expected;
    // 44 failures make 11 adverts. The sixth comes at failure 24 and the eleventh at failure 44,
    // so the first non-skippable one follows five others and the second only four.
    for (int failure = 1; failure <= 44; ++failure) {
        Ended(3, 0, 0);
        Open("FailScene");
        if (failure % 4 == 0) {
            const int advert = failure / 4;
            expected.push_back(advert == 6 || advert == 11 ? "rewardedVideo" : "skippableVideo");
        }
    }
    EXPECT_EQ(adverts->shown, expected);
}

TEST_F(ResultSceneTest, NoAdvertWhenItFailsToStartIsNotReadyOrAdvertsAreOff) {
    adverts->answer = ShowResult::Failed;
    // The first three failures raise the counter to 3. The fourth tries an advert, which fails and
    // leaves it at 3, so the fifth tries again: two attempts in five failures.
    for (int i = 0; i < 5; ++i) Open("FailScene");
    EXPECT_EQ(adverts->shown, (std::vector<std::string>{"skippableVideo", "skippableVideo"}))
        << "a failed advert leaves the counters: the next failure tries again";
    EXPECT_EQ(Globals::RetriesWithoutAds, 3);
    EXPECT_EQ(Globals::LevelRetries, 0);

    adverts->shown.clear();
    adverts->answer = ShowResult::Finished;
    // Each switch is tried while an advert is due, with the counter at 3, so nothing but the
    // switch can hold it back. unset restores the state, keeping the cases independent.
    struct Off {
        const char* what;
        std::function<void()> set, unset;
    } offs[] = {
        {"not ready", [&] { adverts->ready = false; }, [&] { adverts->ready = true; }},
        {"skipped by the build", [] { Globals::SkipAds = true; }, [] { Globals::SkipAds = false; }},
        {"turned off in the record", [&] { settings().showAds = false; }, [&] { settings().showAds = true; }},
    };
    for (auto& off : offs) {
        SCOPED_TRACE(off.what);
        off.set();
        Open("FailScene");
        EXPECT_TRUE(adverts->shown.empty());
        EXPECT_EQ(Globals::RetriesWithoutAds, 3);
        off.unset();
    }
    // With every switch undone the waiting advert comes at once, which shows that the blocked
    // failures did not use it up.
    Open("FailScene");
    EXPECT_EQ(adverts->shown, (std::vector<std::string>{"skippableVideo"}));
    EXPECT_EQ(Globals::RetriesWithoutAds, 0);
    EXPECT_EQ(Globals::LevelRetries, 1);
}

TEST_F(ResultSceneTest, TryAgainPreparesTheSameLevelAndTheBackButtonLeadsToTheLevelMenu) {
    Ended(4, 10, 0);
    // Any floor but -1 will do, as -1 is what a freshly prepared level holds.
    GameManager::gameData->levelInfo->floorCountIndex = 9;
    Open("FailScene");
    Press("Canvas/Restart");
    EXPECT_EQ(GameManager::gameData->levelNumber, 4);
    EXPECT_EQ(GameManager::gameData->levelInfo->floorCountIndex, -1) << "prepared afresh";
    Frame({});
    EXPECT_EQ(engine::Runtime::Get().activeSceneName(), "LoadingScene");
    // Restart has left for the loading scene, so the fail scene is opened again to try the back
    // button.
    Open("FailScene");
    Key(SDL_SCANCODE_ESCAPE);
    Frame({});
    EXPECT_EQ(engine::Runtime::Get().activeSceneName(), "LevelMenuScene");
}

}  // namespace
