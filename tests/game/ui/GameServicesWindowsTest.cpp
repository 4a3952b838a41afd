// The local game services as the player meets them in the real game: the
// sign-in window, the achievements and leaderboard screens, the saved-game
// chooser, the daily-reward window and the house advert card.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "MenuFixture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Navigation.h"
#include "engine/platform/Storage.h"
#include "foundation/Globals.h"
#include "level/LevelInfo.h"
#include "services/AchievementManagerGoogle.h"
#include "services/Advertisement.h"
#include "services/AnalyticsManager.h"
#include "services/LocalGameServicesClient.h"
#include "ui/AdvertCard.h"
#include "ui/LocalSignInPrompt.h"
#include "ui/SignInWindow.h"
#include "ui/WindowManager.h"

using engine::GameObject;
using Oxlumen::Gaming::GameServices;
using Oxlumen::Gaming::LocalGameServicesClient;
namespace fs = std::filesystem;

namespace {

const char* kSignIn = "WindowCanvas/SignInWindow-1";

class GameServicesWindowsTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        local = std::make_shared<LocalGameServicesClient>();
        GameServices::SetClient(local);
        // The event is static and its handlers hold the this pointer of the test that added them.
        // A handler left from an earlier test would be called with a fixture that no longer
        // exists.
        GameManager::gameServicesConnect.Clear();
    }
    void TearDown() override {
        // The fixture gives up its own share of the client before the base TearDown, so that it
        // does not keep the client alive through it.
        local.reset();
        MenuTest::TearDown();
    }
    // Every connection outcome the callers hear of.
    void ListenToOutcomes() {
        GameManager::gameServicesConnect.Add(
            [this](const void*, const Oxlumen::Gaming::GameServicesConnectEventArgs& e) {
                // Each outcome becomes one string, success first and then the status text. Tests
                // compare the whole list, which catches a missing, a wrong and a doubled outcome
                // in one check.
                outcomes.push_back(std::string(e.ConnectedSuccesfully ? "true " : "false ") + e.Error);
            });
    }
    // The main menu's game-services window and its SIGN IN button.
    void AskToSignIn() {
        // Needs a signed-out player and no open window. Once signed in, the same button opens the
        // daily rewards instead, and the check on the next line fails.
        Press("Canvas/DailyRewards");
        ASSERT_EQ(LiveWindows(), std::vector<std::string>{"GameServicesWindow-1"});
        Press("WindowCanvas/GameServicesWindow-1/Panel/Content/Connect");
        Frame({});
    }
    // Null when the sign-in window is not open, which some tests use as the sign that no name was
    // asked for.
    engine::InputField* NameField() {
        GameObject* go = GameObject::Find(std::string(kSignIn) + "/Panel/Content/NameField");
        return go ? go->GetComponent<engine::InputField>() : nullptr;
    }
    void Type(const char* text) { Frame({testsupport::TextEvent(text)}); }
    void Erase(size_t n) {
        for (size_t i = 0; i < n; ++i) Key(SDL_SCANCODE_BACKSPACE);
    }
    int Count(const std::string& line) const {
        int n = 0;
        // The comparison adds 0 or 1. The whole line has to match, so a longer line that merely
        // contains the text is not counted.
        for (auto& t : log.texts()) n += t == line;
        return n;
    }
    bool SignInAs(const char* name) {
        AskToSignIn();
        if (!NameField()) return false;
        // The window opens with the system user name filled in, so the whole of it is erased
        // before the new name is typed. Otherwise the two would run together.
        Erase(NameField()->text().size());
        Type(name);
        Key(SDL_SCANCODE_RETURN);
        return GameServices::IsConnected;
    }
    std::vector<nlohmann::json> AnalyticsLines() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(dataDir() + "/analytics.jsonl");
        // A missing file gives an empty list. A line that is not valid JSON makes parse throw, and
        // so fails the test that reads it.
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    // What the success scene does with a passed level once it is built: the
    // result recorded, the achievements built, kept, reported and saved, the
    // total posted to the difficulty's board.
    void PassLevel(int level, int coins, int gems, int adrenaline) {
        // The steps depend on each other: the score and the count of passed levels are brought up
        // to date first, the achievements are built from them and reported, and the total is
        // posted last. Settings are saved once before the achievements exist and again with them.
        GameData& gd = *GameManager::gameData;
        gd.levelInfo->PrepareNewLevel(1, level);
        gd.levelNumber = level;
        LevelInfo& info = *gd.levelInfo;
        info.collectibleCount[static_cast<size_t>(CollectibleTypes::Coin)] = coins;
        info.collectibleCount[static_cast<size_t>(CollectibleTypes::Gem)] = gems;
        // The level is said to hold as many gems as were collected, so a call with gems stands for
        // a level where none was missed, which is what unlocks the jewel appraiser.
        info.gameEntities[static_cast<size_t>(GameEntities::Gem)] = gems;
        info.collectibleCount[static_cast<size_t>(CollectibleTypes::AdrenalinePotion)] = adrenaline;
        // The scores are set directly, at 10 for a coin and 50 for a gem. The potions count
        // towards an achievement but are given no score here.
        info.levelScores[static_cast<size_t>(CollectibleTypes::Coin)] = coins * 10;
        info.levelScores[static_cast<size_t>(CollectibleTypes::Gem)] = gems * 50;
        settings().SetScoreValue();
        settings().IncrementLevelsPassed();
        settings().SaveSettings();
        Oxlumen::NabberNed::Analytics::AnalyticsManager::SendLevelPassedData();
        settings().achievements = Oxlumen::Gaming::AchievementManagerGoogle().GetAchivements(info);
        GameServices::ReportProgress(settings().achievements);
        settings().SaveSettings();
        GameServices::ReportScore({settings().GetTotalScore(), settings().GetLeaderBoardId()});
    }

    std::shared_ptr<LocalGameServicesClient> local;
    std::vector<std::string> outcomes;
};

TEST_F(GameServicesWindowsTest, ConfirmingTheNameSignsInAndTheCallersHearOfIt) {
    Boot();
    ListenToOutcomes();
    AskToSignIn();
    EXPECT_EQ(LiveWindows(), std::vector<std::string>{"SignInWindow-1"});
    ASSERT_NE(NameField(), nullptr);
    EXPECT_EQ(NameField()->text(), LocalGameServicesClient::SystemUserName());
    EXPECT_EQ(engine::UINavigation::focused(), NameField());  // the name is ready for typing

    // Edited by the keyboard: a space is typed, not a press of the focused field's window.
    Erase(NameField()->text().size());
    Type("Ned");
    // The key and its text arrive in the same frame, as they do from a real keyboard. The field
    // must take the text, and the key must not also act as a press.
    Frame({testsupport::KeyEvent(SDL_SCANCODE_SPACE, true), testsupport::TextEvent(" ")});
    Frame({testsupport::KeyEvent(SDL_SCANCODE_SPACE, false)});
    // The control character is dropped and the rest of the text kept. In the literal, the hex
    // escape ends at the N because that is no hex digit; a name starting with a letter from A to F
    // would be read as part of it.
    Type("the \x01Nabber");
    EXPECT_EQ(NameField()->text(), "Ned the Nabber");
    EXPECT_FALSE(GameServices::IsConnected);
    Key(SDL_SCANCODE_RETURN);

    EXPECT_TRUE(GameServices::IsConnected);
    EXPECT_EQ(local->playerName(), "Ned the Nabber");
    EXPECT_TRUE(settings().optedInGameServicesCloud());
    EXPECT_EQ(outcomes, std::vector<std::string>{"true SignInStatus.Success: Success"});
    Frame({});
    EXPECT_TRUE(LiveWindows().empty());
    auto lines = GameLines();
    // Searches for whole lines, wherever they stand in the log; their order and number are not
    // checked here.
    auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    EXPECT_TRUE(has("OXLUMEN-LOG - ConnectToGameServices() -- gameServices.Connect() Succeeded with status SignInStatus.Success: Success"));
    EXPECT_TRUE(has("OXLUMEN-LOG - PlayGamesPlatform.Instance.Authenticate result == Success"));
    EXPECT_TRUE(has("OXLUMEN-LOG - PlayGamesPlatform.Instance.Authenticate success == True"));
    // The keyboard feeds the gamepad again once the field is gone.
    EXPECT_TRUE(engine::Input::keyboardFeedsGamepad());
}

// The local account is on this device; the network provider's on its server.
TEST_F(GameServicesWindowsTest, TheSignInWindowSaysWhereTheAccountIsKept) {
    Boot();
    const std::string prompt = std::string(kSignIn) + "/Panel/Content/Prompt";
    AskToSignIn();
    EXPECT_EQ(TextAt(prompt), "Sign in to the GAME SERVICES on this device.\nYour name on the leaderboards:");
    Key(SDL_SCANCODE_ESCAPE);
    Frame({});
    // The short address of 26 characters is shown as it is. The long one is cut in the middle: its
    // first 16 characters, three dots and its last 16, 35 in all, so that both the start of the
    // name and its domain can be read.
    struct Case {
        std::string host, shown;
    } cases[] = {
        {"games.oxlumen.example:8443", "games.oxlumen.example:8443"},
        {"a-very-long-host-name.of-a-studio-server.example.com", "a-very-long-host...rver.example.com"},
    };
    int answers = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        WindowManager::CloseAllWindows();  // the cancel's notice too
        Frame({});
        // The prompt is a temporary that is gone by the end of this line, while its window stays
        // open. The answer therefore has to reach the callback without the prompt object.
        LocalSignInPrompt().AskForServer("Ned", c.host, [&](std::optional<std::string>) { ++answers; });
        Frame({});
        ASSERT_EQ(LiveWindows().size(), 1u);
        // The name is taken from the live window and not written out, because the number at its
        // end need not be 1 after other windows were opened.
        const std::string path = "WindowCanvas/" + LiveWindows().front() + "/Panel/Content/Prompt";
        EXPECT_EQ(TextAt(path), "Sign in to the GAME SERVICES at " + c.shown + ".\nYour name on the leaderboards:");
        WindowManager::CloseAllWindows();
        Frame({});
    }
    // Closing the windows from outside answers too, once for each of the two prompts, so nobody
    // who asked is left waiting.
    EXPECT_EQ(answers, 2);
}

TEST_F(GameServicesWindowsTest, EveryWayOfLeavingTheWindowIsOneCancel) {
    struct Case {
        const char* how;
        std::function<void()> leave;
        // False for the scene change alone: the window goes with its scene and the not-successful
        // notice is not looked for there.
        bool noticeShown;  // the not-successful notice, where a scene remains to show it
    };
    const Case cases[] = {
        {"cancel button", [this] { Press(std::string(kSignIn) + "/Panel/Content/Cancel"); }, true},
        {"close button", [this] { Press(std::string(kSignIn) + "/Panel/Close"); }, true},
        {"Escape", [this] { Key(SDL_SCANCODE_ESCAPE); }, true},
        {"the keys to CANCEL and Enter", [this] {
             // Down and then Right lead from the name field to CANCEL. The focus is checked before
             // Enter, because Enter in the name field would sign in instead.
             Key(SDL_SCANCODE_DOWN);
             Key(SDL_SCANCODE_RIGHT);
             ASSERT_EQ(engine::UINavigation::focused(),
                       GameObject::Find(std::string(kSignIn) + "/Panel/Content/Cancel")->GetComponent<engine::Button>());
             Key(SDL_SCANCODE_RETURN);
         }, true},
        {"scene change", [this] {
             engine::Runtime::Get().LoadScene("StoreScene");
             Frame({});
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        engine::Runtime::Get().Reset();
        // The statics are reset before the client is set and the listener added, since both live
        // in static state. A handler left from the turn before would note each outcome a second
        // time and break the check for exactly one.
        GameManager::ResetStatics();
        GameServices::SetClient(local);
        Boot();
        outcomes.clear();
        ListenToOutcomes();
        // Cleared in each turn, so that the counts of one below belong to this way of leaving and
        // not to the ways before it.
        log.Clear();
        AskToSignIn();
        ASSERT_NE(NameField(), nullptr);
        c.leave();
        Frame({});
        Frame({});
        EXPECT_FALSE(GameServices::IsConnected);
        EXPECT_FALSE(settings().optedInGameServicesCloud());
        // The status text begins the same for success, cancel and failure. What tells them apart
        // is the true or false in front and the last word.
        EXPECT_EQ(outcomes, std::vector<std::string>{"false SignInStatus.Success: Canceled"});
        EXPECT_EQ(Count("OXLUMEN-LOG - PlayGamesPlatform.Instance.Authenticate result == Canceled"), 1);
        EXPECT_EQ(Count("OXLUMEN-LOG - ConnectToGameServices() -- gameServices.Connect() Failed with status SignInStatus.Success: Canceled"), 1);
        if (c.noticeShown) {
            EXPECT_EQ(LiveWindows(), std::vector<std::string>{"GameServicesNotSuccessfulWindow-1"});
        }
        // Asked again, the window comes back: the provider is not left waiting.
        if (engine::Runtime::Get().activeSceneName() == "MainMenuScene") {
            WindowManager::CloseAllWindows();
            Frame({});
            AskToSignIn();
            EXPECT_NE(NameField(), nullptr);
        }
    }
}

TEST_F(GameServicesWindowsTest, ADamagedStoreFailsWithoutAWindowAndTheNoticeSaysSo) {
    Boot();
    ListenToOutcomes();
    {
        // The inner block closes the file, so the text is on disk before the sign-in tries to open
        // it as a store.
        std::ofstream out(dataDir() + "/" + Oxlumen::Gaming::GameServicesStore::kFileName, std::ios::binary);
        out << "not a database";
    }
    AskToSignIn();
    EXPECT_EQ(NameField(), nullptr);
    // Failed and not Canceled: the store was refused before a name was asked for, so the player
    // had nothing to cancel.
    EXPECT_EQ(outcomes, std::vector<std::string>{"false SignInStatus.Success: Failed"});
    EXPECT_EQ(LiveWindows(), std::vector<std::string>{"GameServicesNotSuccessfulWindow-1"});
    EXPECT_EQ(Count("OXLUMEN-LOG - ConnectToGameServices() -- gameServices.Connect() Failed with status SignInStatus.Success: Failed"), 1);
    EXPECT_EQ(Count("OXLUMEN-LOG - PlayGamesPlatform.Instance.Authenticate success == False"), 1);
    EXPECT_EQ(Count("OXLUMEN-LOG - GameServicesNotSuccessfulWindow displayed."), 1);
}

TEST_F(GameServicesWindowsTest, TheScreensShowWhatTheStoreHolds) {
    // The clock stands still at this date for the whole test, so the dates on the unlocked rows
    // and on the board can be written out in the expectations.
    engine::ScopedClock clock{engine::DateTime::FromParts(2026, 12, 24, 20, 0, 0)};
    Boot();
    ASSERT_TRUE(SignInAs("Ned"));
    PassLevel(1, 120, 2, 3);

    Press("Canvas/Achievements");
    ASSERT_EQ(LiveWindows(), std::vector<std::string>{"AchievementsWindow-1"});
    const std::string rows = "WindowCanvas/AchievementsWindow-1/Panel/Content/List/Achievement-";
    // The two are the jewel appraiser, for a level with no gem missed, and the Midas touch, for
    // which the 120 coins are enough.
    EXPECT_EQ(TextAt("WindowCanvas/AchievementsWindow-1/Panel/Content/Summary"), "2 OF 9 UNLOCKED");
    struct Row {
        const char* id;
        const char* name;
        const char* progress;
        bool locked;
        float fill;
    };
    // A locked row shows steps and goal, and its bar is filled by their ratio: 3 of 25 is 0.12, 1
    // of 100 is 0.01. An unlocked row shows the date in place of the steps, and its bar is full.
    const Row table[] = {
        {"achievement_jewel_appraiser_i", "Jewel Appraiser", "UNLOCKED\n24 Dec 2026", false, 1},
        {"achievement_midas_touch_i", "Midas Touch", "UNLOCKED\n24 Dec 2026", false, 1},
        {"achievement_java_junkie_i", "Java Junkie", "3 / 25", true, 0.12f},
        {"achievement_cloaking_guru_i", "Cloaking Guru", "0 / 25", true, 0},
        {"achievement_rockstar_i", "Rockstar I", "1 / 10", true, 0.1f},
        {"achievement_rockstar_iv", "Rockstar IV", "1 / 100", true, 0.01f},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(TextAt(rows + r.id + "/Name"), r.name);
        EXPECT_EQ(TextAt(rows + r.id + "/Progress"), r.progress);
        EXPECT_EQ(Shown(rows + r.id + "/Lock"), r.locked);
        GameObject* fill = GameObject::Find(rows + r.id + "/Bar/Fill");
        ASSERT_NE(fill, nullptr);
        // Compared with a tolerance because the share is a float. At 0.0001 it is still far below
        // the smallest step in the table, 0.01.
        EXPECT_NEAR(fill->GetComponent<engine::Image>()->fillAmount, r.fill, 1e-4);
    }
    Key(SDL_SCANCODE_ESCAPE);
    Frame({});
    EXPECT_TRUE(LiveWindows().empty());

    // The leaderboard of the current difficulty: the best total and its date.
    PassLevel(2, 10, 0, 0);
    Press("Canvas/Leaderboard");
    ASSERT_EQ(LiveWindows(), std::vector<std::string>{"LeaderboardWindow-1"});
    const std::string board = "WindowCanvas/LeaderboardWindow-1/Panel";
    EXPECT_EQ(TextAt(board + "/Title"), "HIGH SCORES - NORMAL");
    EXPECT_EQ(TextAt(board + "/Content/List/Entry-1/Player"), "Ned");
    EXPECT_EQ(TextAt(board + "/Content/List/Entry-1/Score"), std::to_string(settings().GetTotalScore()));
    EXPECT_EQ(TextAt(board + "/Content/List/Entry-1/Date"), "24 Dec 2026");
    // From the first level, 120 coins at 10 and 2 gems at 50 make 1200 + 100 = 1300. The newer
    // total is higher and stands above it; the older entry is kept.
    EXPECT_EQ(TextAt(board + "/Content/List/Entry-2/Score"), "1300");  // the first level's total before it
    EXPECT_FALSE(Shown(board + "/Content/Empty"));
    Press(board + "/Close");
    Frame({});

    // All leaderboards, each opening its own.
    GameServices::ShowLeaderBoard();
    ASSERT_EQ(LiveWindows(), std::vector<std::string>{"LeaderboardsWindow-1"});
    const std::string all = "WindowCanvas/LeaderboardsWindow-1/Panel/Content/List/Board-leaderboard_high_scores_";
    EXPECT_EQ(TextAt(all + "easy/Best"), "NO TOTAL YET");
    EXPECT_EQ(TextAt(all + "normal/Best"), "BEST " + std::to_string(settings().GetTotalScore()));
    Press(all + "easy/Open");
    // The single board opens on top of the list and the list stays open beneath it, so both count
    // as live.
    EXPECT_EQ(LiveWindows(), (std::vector<std::string>{"LeaderboardsWindow-1", "LeaderboardWindow-1"}));
    EXPECT_EQ(TextAt(board + "/Title"), "HIGH SCORES - EASY");
    EXPECT_TRUE(Shown(board + "/Content/Empty"));
}

TEST_F(GameServicesWindowsTest, TheSavedGameChooserAnswersOnce) {
    engine::ScopedClock clock{engine::DateTime::FromParts(2026, 12, 24, 20, 0, 0)};
    Boot();
    ASSERT_TRUE(SignInAs("Ned"));
    Oxlumen::Gaming::SaveGameData data;
    data.Filename = "tesdat";
    data.Description = "Saved game at now";
    bool saved = false;
    GameServices::SaveGame(data, {1, 2, 3}, [&](bool ok) { saved = ok; });
    ASSERT_TRUE(saved);

    log.Clear();
    GameServices::ShowSavedGameUi();
    ASSERT_EQ(LiveWindows(), std::vector<std::string>{"SavedGamesWindow-1"});
    const std::string row = "WindowCanvas/SavedGamesWindow-1/Panel/Content/List/SavedGame-tesdat";
    EXPECT_EQ(TextAt(row + "/Name"), "tesdat");
    EXPECT_EQ(TextAt(row + "/Description"), "Saved game at now");
    EXPECT_TRUE(Shown("WindowCanvas/SavedGamesWindow-1/Panel/Content/New"));
    EXPECT_TRUE(Shown(row + "/Delete"));
    Press(row + "/Choose");
    Frame({});
    EXPECT_EQ(Count("OXLUMEN-LOG - ShowSavedGameUi Success!"), 1);
    EXPECT_TRUE(LiveWindows().empty());

    // Deleting from the chooser, then leaving it: one answer, a cancel.
    GameServices::ShowSavedGameUi();
    Press(row + "/Delete");
    Frame({});
    EXPECT_FALSE(Shown(row));
    EXPECT_TRUE(Shown("WindowCanvas/SavedGamesWindow-1/Panel/Content/Empty"));
    // The row is gone from the screen, and here the store is asked as well: deleting takes effect
    // at once and does not wait for the chooser to close.
    EXPECT_FALSE(local->store().SavedGame("tesdat").has_value());
    Key(SDL_SCANCODE_ESCAPE);
    Frame({});
    EXPECT_EQ(Count("OXLUMEN-LOG - ShowSavedGameUi Cancel or Error!"), 1);
    // The log was cleared before the first chooser, so the counts cover both. Success still stands
    // at one, which shows that deleting did not answer the request by itself.
    EXPECT_EQ(Count("OXLUMEN-LOG - ShowSavedGameUi Success!"), 1);
}

TEST_F(GameServicesWindowsTest, CollectingTheRewardInTheWindowTakesTheBadgeAway) {
    engine::ScopedClock clock{engine::DateTime::FromParts(2026, 12, 24, 20, 0, 0)};
    Boot();
    ASSERT_TRUE(SignInAs("Ned"));
    GameObject* badge = GameObject::Find("Canvas/DailyRewards/Badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->activeSelf());
    // Taken before the reward, so that the checks speak of the three coins it adds and not of the
    // balance a new game starts with.
    int coins = settings().coinBalance;

    Press("Canvas/DailyRewards");
    ASSERT_EQ(LiveWindows(), std::vector<std::string>{"DailyRewardWindow-1"});
    const std::string w = "WindowCanvas/DailyRewardWindow-1/Panel/Content/";
    EXPECT_EQ(TextAt(w + "CoinsAvailable"), std::to_string(coins));
    for (int day = 1; day <= 7; ++day) {
        // Of the seven days just the first can be taken, and none is ticked yet. After the reward
        // the first has its tick and the second still cannot be taken.
        EXPECT_EQ(Shown(w + "Day" + std::to_string(day) + "/Accept"), day == 1);
        EXPECT_FALSE(Shown(w + "Day" + std::to_string(day) + "/CheckMark"));
    }
    Frame({});
    Key(SDL_SCANCODE_RETURN);  // the focus lands on the one TAKE button

    EXPECT_EQ(settings().coinBalance, coins + 3);
    EXPECT_FALSE(badge->activeSelf());
    EXPECT_EQ(LiveWindows(), (std::vector<std::string>{"DailyRewardWindow-1", "DailyRewardAcceptedWindow-1"}));
    EXPECT_EQ(TextAt(w + "CoinsAvailable"), std::to_string(coins + 3));
    EXPECT_FALSE(Shown(w + "Day1/Accept"));
    EXPECT_TRUE(Shown(w + "Day1/CheckMark"));
    EXPECT_FALSE(Shown(w + "Day2/Accept"));  // tomorrow's
    auto events = AnalyticsLines();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["event"], "RewardAccepted");
}

// A reward whose save fails is not announced as collected; the coins stay in
// the purse and reach the disk when the game quits on a disk that works again.
TEST_F(GameServicesWindowsTest, ARewardThatCannotBeSavedIsNotCalledCollected) {
    struct FaultGuard {
        // The write fault is shared by the whole process. The guard takes it away even when an
        // ASSERT leaves the test early, so that later tests can write again.
        ~FaultGuard() { engine::Storage::SetWriteFault(nullptr); }
    } guard;
    engine::ScopedClock clock{engine::DateTime::FromParts(2026, 12, 24, 20, 0, 0)};
    Boot();
    ASSERT_TRUE(SignInAs("Ned"));
    Frame({});
    const int coins = settings().coinBalance;
    const std::string target = Globals::SettingsFilePath;
    // The function gives an error number for a path, or 0 to let the write go on. The settings
    // file alone gets the full-disk error; other files are still written.
    engine::Storage::SetWriteFault([&](const std::string& path) { return path == target ? ENOSPC : 0; });
    Press("Canvas/DailyRewards");
    Press("WindowCanvas/DailyRewardWindow-1/Panel/Content/Day1/Accept");
    Frame({});
    EXPECT_EQ(LiveWindows(), (std::vector<std::string>{"DailyRewardWindow-1", "SaveNoticeWindow-1"}));
    EXPECT_EQ(TextAt("WindowCanvas/SaveNoticeWindow-1/Panel/Title"), "REWARD NOT SAVED");
    // The purse has the coins although the save failed. What is held back is the message that the
    // reward was collected, and a notice takes its place.
    EXPECT_EQ(settings().coinBalance, coins + 3);

    // The fault has to go before the quit is sent, because the quit is what saves again.
    engine::Storage::SetWriteFault(nullptr);
    engine::Runtime::Get().SendApplicationQuit();
    std::vector<uint8_t> bytes;
    // The settings are read back from the file and not from the running game, whose purse had the
    // coins all along and would prove nothing.
    ASSERT_TRUE(engine::Storage::ReadAll(Globals::SettingsFilePath, bytes));
    auto saved = SettingsInfo::FromByteArray(bytes);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->coinBalance, coins + 3);
    EXPECT_EQ(saved->rewardsAccepted, 1);
}

TEST_F(GameServicesWindowsTest, TheHouseAdvertReportsOnceHoweverItEnds) {
    using Oxlumen::NabberNed::Adverts::Advertisement;
    using Oxlumen::NabberNed::Adverts::ShowResult;
    struct Case {
        const char* placement;
        std::function<void()> play;
        ShowResult expected;
    };
    auto seconds = [this](float s) {
        // Sixty frames stand for one second, so seconds(3) runs 180 frames. The cast cuts off a
        // part of a frame.
        for (int i = 0; i < static_cast<int>(s * 60); ++i) Frame({});
    };
    const Case cases[] = {
        // The skip button shows at once, counting down; Escape does nothing
        // until it works, then skips.
        {"skippableVideo", [&] {
             Key(SDL_SCANCODE_ESCAPE);
             EXPECT_TRUE(Shown("WindowCanvas/AdvertWindow-1/Skip"));
             EXPECT_FALSE(menutest::Obj("WindowCanvas/AdvertWindow-1/Skip")->GetComponent<engine::Button>()->IsInteractable());
             EXPECT_EQ(menutest::Obj("WindowCanvas/AdvertWindow-1/Skip/Label")->GetComponent<engine::Text>()->text, "SKIP IN 2");
             EXPECT_EQ(LiveWindows(), std::vector<std::string>{"AdvertWindow-1"});
             // A little more than the two seconds of the countdown, so that the skip button works
             // by then whatever the rounding of the last frame.
             seconds(2.1f);
             EXPECT_TRUE(menutest::Obj("WindowCanvas/AdvertWindow-1/Skip")->GetComponent<engine::Button>()->IsInteractable());
             EXPECT_EQ(menutest::Obj("WindowCanvas/AdvertWindow-1/Skip/Label")->GetComponent<engine::Text>()->text, "SKIP >");
             Key(SDL_SCANCODE_ESCAPE);
         }, ShowResult::Skipped},
        {"skippableVideo", [&] {
             seconds(2.1f);
             Press("WindowCanvas/AdvertWindow-1/Skip");
         }, ShowResult::Skipped},
        // The card's own button goes where the card says, the advert watched.
        {"skippableVideo", [&] {
             // Read before the press, because the card goes away with the scene and could not be
             // asked afterwards.
             const std::string to = menutest::Obj("WindowCanvas/AdvertWindow-1")->GetComponent<AdvertCard>()->destination();
             EXPECT_TRUE(to == "StoreScene" || to == "MainMenuScene") << to;
             Press("WindowCanvas/AdvertWindow-1/Card/Visit");
             Frame({});
             EXPECT_EQ(engine::Runtime::Get().activeSceneName(), to);
         }, ShowResult::Finished},
        // A rewarded card has no skip: Escape is ignored and it runs to its end.
        {"rewardedVideo", [&] {
             // The card is still up after these 3 seconds, and the 2.1 seconds after Escape take
             // it past its end. The two together are the 5.1 seconds that the next case runs in
             // one go.
             seconds(3);
             Key(SDL_SCANCODE_ESCAPE);
             EXPECT_FALSE(Shown("WindowCanvas/AdvertWindow-1/Skip"));
             EXPECT_EQ(LiveWindows(), std::vector<std::string>{"AdvertWindow-1"});
             seconds(2.1f);
         }, ShowResult::Finished},
        // Paused games show adverts too: the card runs in real time.
        {"rewardedVideo", [&] {
             // Stops game time, as a pause does. A card timed by the scaled clock would then not
             // end, and its caller would hear nothing. The loop sets the scale back to 1 after
             // each case.
             engine::Time::timeScale = 0;
             seconds(5.1f);
         }, ShowResult::Finished},
        {"skippableVideo", [&] {
             engine::Runtime::Get().LoadScene("StoreScene");
             Frame({});
         }, ShowResult::Failed},
    };
    Boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        // Some cases leave the main menu, and the game is booted just once, so the loop goes back
        // there before the next card is shown.
        if (engine::Runtime::Get().activeSceneName() != "MainMenuScene") {
            engine::Runtime::Get().LoadScene("MainMenuScene");
            Frame({});
        }
        std::vector<ShowResult> results;
        ASSERT_TRUE(Advertisement::Service().IsReady(c.placement));
        Advertisement::Service().Show(c.placement, [&](ShowResult r) { results.push_back(r); });
        Frame({});
        ASSERT_EQ(LiveWindows(), std::vector<std::string>{"AdvertWindow-1"});
        EXPECT_FALSE(Advertisement::Service().IsReady(c.placement));  // one card at a time
        c.play();
        Frame({});
        // Half a second more after the card has ended gives a second report the time to arrive.
        // The list is compared as a whole, so a doubled result fails just as a missing one does.
        seconds(0.5f);
        engine::Time::timeScale = 1;
        EXPECT_EQ(results, std::vector<ShowResult>{c.expected});
        EXPECT_TRUE(LiveWindows().empty());
        EXPECT_TRUE(Advertisement::Service().IsReady(c.placement));
    }
}

// The whole round from the main menu, as the player does it.
TEST_F(GameServicesWindowsTest, APlayerSignsInCollectsARewardAndSeesTheAchievementOfAPassedLevel) {
    engine::ScopedClock clock{engine::DateTime::FromParts(2026, 12, 24, 20, 0, 0)};
    Boot();
    GameObject* badge = GameObject::Find("Canvas/DailyRewards/Badge");
    EXPECT_TRUE(badge->activeSelf());

    // Signs in from the daily-rewards button, which asks for it first.
    ASSERT_TRUE(SignInAs("Ned"));
    Frame({});
    EXPECT_TRUE(LiveWindows().empty());

    // Collects today's reward: the badge goes.
    Press("Canvas/DailyRewards");
    Press("WindowCanvas/DailyRewardWindow-1/Panel/Content/Day1/Accept");
    EXPECT_FALSE(badge->activeSelf());
    // Escape closes the topmost window first, so two presses are needed: one for the accepted
    // window and one for the rewards beneath it.
    Key(SDL_SCANCODE_ESCAPE);  // the accepted window
    Key(SDL_SCANCODE_ESCAPE);  // the daily rewards
    EXPECT_TRUE(LiveWindows().empty());

    // Before any level: nothing unlocked, no total.
    Press("Canvas/Achievements");
    EXPECT_EQ(TextAt("WindowCanvas/AchievementsWindow-1/Panel/Content/Summary"), "0 OF 9 UNLOCKED");
    Key(SDL_SCANCODE_ESCAPE);
    Press("Canvas/Leaderboard");
    EXPECT_TRUE(Shown("WindowCanvas/LeaderboardWindow-1/Panel/Content/Empty"));
    Key(SDL_SCANCODE_ESCAPE);

    // A level passed with every gem: the jewel appraiser unlocks.
    PassLevel(1, 40, 3, 0);
    Press("Canvas/Achievements");
    const std::string jewel = "WindowCanvas/AchievementsWindow-1/Panel/Content/List/Achievement-achievement_jewel_appraiser_i";
    // One and not two: 40 coins are too few for the Midas touch, which the 120 coins of the other
    // test do unlock.
    EXPECT_EQ(TextAt("WindowCanvas/AchievementsWindow-1/Panel/Content/Summary"), "1 OF 9 UNLOCKED");
    EXPECT_EQ(TextAt(jewel + "/Progress"), "UNLOCKED\n24 Dec 2026");
    EXPECT_FALSE(Shown(jewel + "/Lock"));
    Key(SDL_SCANCODE_ESCAPE);
    Press("Canvas/Leaderboard");
    EXPECT_EQ(TextAt("WindowCanvas/LeaderboardWindow-1/Panel/Content/List/Entry-1/Score"),
              std::to_string(settings().GetTotalScore()));
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(LiveWindows().empty());

    // The events of the round, one JSON line each.
    std::vector<std::string> names;
    for (auto& e : AnalyticsLines()) names.push_back(e["event"]);
    // Compared as a whole and in order, so it also shows that signing in and looking at the
    // screens add no events of their own.
    EXPECT_EQ(names, (std::vector<std::string>{"RewardAccepted", "LevelPassed"}));
    // The jewels and the four rockstar tiers (no star placed, none missed).
    EXPECT_EQ(Count("OXLUMEN-LOG - Achievement progress reported Successfully."), 5);
    EXPECT_EQ(Count("OXLUMEN-LOG - Score reported Successfully."), 1);
}

}  // namespace
