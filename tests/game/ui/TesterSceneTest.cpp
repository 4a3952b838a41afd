// The developer's tester scene on the local game services: it signs in and
// runs the saved-game operations on "test.dat", showing each outcome.
#include "MenuFixture.h"

#include "engine/core/GameObject.h"
#include "foundation/Globals.h"
#include "services/LocalGameServicesClient.h"
#include "services/TesterManager.h"

using engine::GameObject;

namespace {

// Runs the tester scene once on the local services and once on the fixture's services, and reads
// each outcome from the scene's status line, its log box or the captured log. SavedGamePicker
// plays the player's part in the saved-game list: it notes the names it is offered and answers at
// once. The screens are static in the local client, so the fixture sets the picker before a test
// and takes it out afterwards. The first test sets it a second time, because Boot() puts the
// game's own screens in its place.
class SavedGamePicker : public Oxlumen::Gaming::IGameServicesScreens {
public:
    std::vector<std::string> shown;
    // True picks the first game offered; false answers as a player who cancels.
    bool choose = true;
    void ShowAchievements(const std::vector<Oxlumen::Gaming::AchievementView>&) override {}
    void ShowLeaderboard(const Oxlumen::Gaming::LeaderboardView&) override {}
    void ShowLeaderboards(const std::vector<Oxlumen::Gaming::LeaderboardView>&) override {}
    // Calls done exactly once, before returning. An empty list is answered like a cancel, even
    // when choose is true.
    void ChooseSavedGame(const std::string&, const std::vector<Oxlumen::Gaming::SavedGameMetadata>& savedGames, bool, bool,
                         std::function<void(std::optional<std::string>)> done) override {
        shown.clear();
        for (auto& g : savedGames) shown.push_back(g.Filename);
        if (choose && !shown.empty()) done(shown.front());
        else done(std::nullopt);
    }
};

class TesterSceneTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        picker = std::make_shared<SavedGamePicker>();
        Oxlumen::Gaming::LocalGameServicesClient::SetScreens(picker);
    }
    void TearDown() override {
        Oxlumen::Gaming::LocalGameServicesClient::SetScreens(nullptr);
        MenuTest::TearDown();
    }
    std::string Shown(const char* path) { return GameObject::Find(path)->GetComponent<engine::Text>()->text; }
    // Searches the whole text of the box, so a line from an earlier operation matches too while it
    // is still displayed.
    bool OnScreen(const std::string& line) { return Shown("Canvas/LogBox/Text").find(line) != std::string::npos; }
    std::shared_ptr<SavedGamePicker> picker;
};

TEST_F(TesterSceneTest, ItSignsInAndEachSavedGameOperationShowsItsOutcome) {
    Boot();
    Oxlumen::Gaming::LocalGameServicesClient::SetScreens(picker);  // in place of the game's own screens
    Oxlumen::Gaming::GameServices::SetClient(nullptr);  // the game's own local services
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("TesterScene"));
    // The local services ask for the player's name first.
    Frame({});
    // Sign-in waits for this window, so the connection is checked only after it is confirmed.
    Press("WindowCanvas/SignInWindow-1/Panel/Content/Confirm");
    Frame({});
    EXPECT_TRUE(Oxlumen::Gaming::GameServices::IsConnected);
    EXPECT_EQ(Shown("Canvas/Status"), "SIGNED IN: SignInStatus.Success: Success");

    Press("Canvas/OpenSaved");  // nothing saved yet
    Frame({});
    // Either outcome is accepted here; the step only requires that one of them is shown.
    EXPECT_TRUE(OnScreen("OXLUMEN-LOG - OpenSavedGame Failed") || OnScreen("OXLUMEN-LOG - OpenSavedGame Success"));

    // Emptied before the operation, so that a line found in it belongs to this save and not to an
    // earlier step.
    log.Clear();
    Press("Canvas/Save");
    Frame({});
    EXPECT_TRUE(log.Contains("OXLUMEN-LOG - SaveGme Success!"));
    EXPECT_TRUE(OnScreen("OXLUMEN-LOG - SaveGme Success!"));

    log.Clear();
    Press("Canvas/OpenSaved");
    Frame({});
    EXPECT_TRUE(OnScreen("OXLUMEN-LOG - OpenSavedGame Success"));
    EXPECT_FALSE(log.Contains("OXLUMEN-LOG - OpenSavedGame Failed"));

    // The tester's saved game is its own, never the one of the progress.
    Press("Canvas/SavedGames");
    Frame({});
    EXPECT_EQ(picker->shown, std::vector<std::string>{"test.dat"});
    EXPECT_TRUE(OnScreen("OXLUMEN-LOG - ShowSavedGameUi Success!"));
    // The same button now gets no choice back, which has to show as a cancel.
    picker->choose = false;
    Press("Canvas/SavedGames");
    Frame({});
    EXPECT_TRUE(OnScreen("OXLUMEN-LOG - ShowSavedGameUi Cancel or Error!"));

    Press("Canvas/Exit");
    Frame({});
    EXPECT_EQ(engine::Runtime::Get().activeSceneName(), "MainMenuScene");
}

TEST_F(TesterSceneTest, WithoutSavedGamesTheFailuresShowAndTheSceneGoesOn) {
    Boot();
    // Set before the scene loads, because the scene tries to sign in while loading and the status
    // is read right after.
    services->answer = Oxlumen::Gaming::SignInStatus::Canceled;
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("TesterScene"));
    EXPECT_EQ(Shown("Canvas/Status"), "NOT SIGNED IN: SignInStatus.Success: Canceled");
    // The test double has no saved games at all.
    Press("Canvas/Save");
    Press("Canvas/OpenSaved");
    Press("Canvas/SavedGames");
    Frame({});
    EXPECT_TRUE(OnScreen("ERROR: SaveGame savedGameClient is null, cannot save game in the cloud."));
    EXPECT_TRUE(OnScreen("ERROR: OpenSavedGame savedGameClient is null, cannot save game in the cloud."));
    // Three operations without a saved-game client must leave the scene running.
    EXPECT_EQ(engine::Runtime::Get().activeSceneName(), "TesterScene");
}

}  // namespace
