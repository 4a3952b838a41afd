// The main menu's buttons, its badge and music, and the navigation between scenes.
#include "MenuFixture.h"

#include "engine/core/Registry.h"
#include "engine/platform/Clock.h"
#include "engine/ui/Navigation.h"
#include "foundation/Globals.h"
#include "level/LevelInfo.h"
#include "ui/MenuManager.h"
#include "ui/MenuNavigation.h"

using engine::GameObject;

namespace {

class MainMenuTest : public menutest::MenuTest {
protected:
    // Looked up anew on each call, because a scene change replaces the menu object.
    MenuManager* menu() { return GameObject::Find("Menu")->GetComponent<MenuManager>(); }
};

// Walks four buttons through the states of connection and opt-in. The order of the gates matters:
// with neither internet nor opt-in, the player must get the connection notice and not the sign-in
// window.
TEST_F(MainMenuTest, TheOnlineButtonsAskForTheInternetThenTheOptInThenAct) {
    Boot();
    GameManager::ConnectToGameServices(false);  // signed in, so the platform screens can show
    struct Case {
        const char* button;
        bool internet, optedIn;
        // The exact list of live windows after the press; empty where the button opens a platform
        // screen instead.
        std::vector<std::string> windows;
        const char* line;  // the button's own log line, when it has one
        // How many "Pause" one-shots must be sounding after the press. Achievements and
        // Leaderboard expect one more when a notice opens than when they act; Store and
        // DailyRewards expect 1 either way.
        int pauseSounds;
    };
    const char* noNet = "OXLUMEN-LOG - NoInternetConnectionWindow displayed.";
    const std::vector<std::string> noNetWindow{"NoInternetConnectionWindow-1"}, gsWindow{"GameServicesWindow-1"};
    const Case cases[] = {
        {"Achievements", false, true, noNetWindow, noNet, 2},
        {"Achievements", false, false, noNetWindow, noNet, 2},
        {"Achievements", true, false, gsWindow, "OXLUMEN-LOG - In order to see achievements you need to sign in to Google in settings.", 2},
        {"Achievements", true, true, {}, nullptr, 1},
        {"Leaderboard", false, false, noNetWindow, noNet, 2},
        {"Leaderboard", true, false, gsWindow, "OXLUMEN-LOG - In order to see the leader board you need to sign in to Google in settings.", 2},
        {"Leaderboard", true, true, {}, nullptr, 1},
        {"Store", false, true, noNetWindow, noNet, 1},
        {"Store", true, false, gsWindow, "OXLUMEN-LOG - In order to open the store you need to sign in to Google Play Game Services or Apple Game Center in settings.", 1},
        {"Store", true, true, {"StoreWindow-1"}, nullptr, 1},
        {"DailyRewards", false, false, noNetWindow, noNet, 1},
        {"DailyRewards", true, false, gsWindow, "OXLUMEN-LOG - In order to see your daily rewards you need to sign in to Google Play Game Services or Apple Game Center in settings.", 1},
        {"DailyRewards", true, true, {"DailyRewardWindow-1"}, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.internet ? " online" : " offline") + (c.optedIn ? " opted in" : " not opted in"));
        // Windows, sounds, settings and counters left by the case before would spoil the exact
        // comparisons below, so all are put back first.
        WindowManager::CloseAllWindows();
        Frame({});
        // Sounding counts what is playing now, so one-shots from the case before must be stopped
        // or they would add to this one.
        GameManager::soundManager->audioSource->Stop();
        settings().set_optedInGameServicesCloud(c.optedIn);
        internet = c.internet;
        // Drops the answer from the case before, so that the probe started below reads the new
        // value of internet.
        Oxlumen::Networking::Connectivity::Reset();
        // The probe runs in the background; the gate sees its finished answer.
        Oxlumen::Networking::Connectivity::IsInternetAvailable();
        Oxlumen::Networking::Connectivity::WaitForProbe(5);
        services->achievementScreens = 0;
        services->leaderboards.clear();
        // Cleared last, so that lines written by the setup above do not count as the button's.
        log.Clear();

        Press(std::string("Canvas/") + c.button);
        EXPECT_EQ(LiveWindows(), c.windows);
        auto lines = GameLines();
        // Offline, the opt-in is not even asked for.
        bool askedOptIn = !lines.empty() && lines.front().rfind("OXLUMEN-LOG - GET optedInGameServicesCloud", 0) == 0;
        EXPECT_EQ(askedOptIn, c.internet);
        // The button's own line must be the last one. A case without such a line is online and
        // opted in, and then the opt-in read is the only line allowed.
        if (c.line) EXPECT_EQ(lines.back(), c.line);
        else EXPECT_EQ(lines.size(), 1u);
        // The platform screens may be asked for only when both gates pass, so in every other case
        // the counter stays 0 and the list stays empty.
        bool act = c.internet && c.optedIn;
        EXPECT_EQ(services->achievementScreens, act && std::string(c.button) == "Achievements" ? 1 : 0);
        EXPECT_EQ(services->leaderboards,
                  act && std::string(c.button) == "Leaderboard" ? std::vector<std::string>{settings().GetLeaderBoardId()}
                                                                : std::vector<std::string>{});
        EXPECT_EQ(Sounding("Pause"), c.pauseSounds);
    }
}

TEST_F(MainMenuTest, AnOptedInPlayerOfflineSeesTheNoticeAsTheMenuOpens) {
    internet = false;
    // The opt-in is set between the two scenes: the settings exist once the bootstrap has loaded,
    // and the menu must find the flag set when it opens.
    Boot([this] { settings().set_optedInGameServicesCloud(true); });
    EXPECT_EQ(LiveWindows(), std::vector<std::string>{"NoInternetConnectionWindow-1"});
    auto lines = GameLines();
    EXPECT_EQ(lines.back(), "OXLUMEN-LOG - NoInternetConnectionWindow displayed.");
}

TEST_F(MainMenuTest, TheMenuPlaysItsMusicAndTheBadgeGoesWhenTheRewardIsTaken) {
    Boot();
    auto* music = GameManager::musicManager->audioSource.get();
    ASSERT_TRUE(music->isPlaying());
    EXPECT_EQ(music->clip()->name(), "MainMenuMusic");

    GameObject* badge = GameObject::Find("Canvas/DailyRewards")->transform()->Find("Badge")->gameObject();
    EXPECT_TRUE(badge->activeSelf());  // nothing taken today
    // The record is changed first and the message sent after it. The badge must then go at once,
    // as no frame runs before the check.
    settings().lastRewardedDate = engine::Clock::UtcNow();
    settings().rewardsAccepted = 1;
    MsgBus::MessageBus::Instance().Publish(MSG_RewardAccepted{});
    EXPECT_FALSE(badge->activeSelf());
    EXPECT_EQ(engine::Runtime::Get().activeSceneName(), "MainMenuScene");

    // Once the menu is gone it no longer listens: its handler left the bus
    // with it, and a reward taken later reaches nothing of it.
    auto& bus = MsgBus::MessageBus::Instance();
    // Other listeners may be on the bus too, so the test compares the count before and after and
    // expects a drop of exactly one.
    const size_t listening = bus.HandlerCount<MSG_RewardAccepted>();
    ASSERT_GE(listening, 1u);
    // Turns false once the object is destroyed. The raw badge pointer must not be used after the
    // scene load below.
    engine::Ref<engine::GameObject> badgeRef(badge);
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("StoreScene"));
    EXPECT_FALSE(badgeRef) << "the menu's badge went with its scene";
    EXPECT_EQ(bus.HandlerCount<MSG_RewardAccepted>(), listening - 1);
    // A handler left behind would run here against a menu that no longer exists.
    bus.Publish(MSG_RewardAccepted{});
    EXPECT_EQ(engine::Runtime::Get().activeSceneName(), "StoreScene");
}

TEST_F(MainMenuTest, NavigationButtonsPressedWhilePausedLeaveTheNextSceneAtNormalSpeed) {
    struct Case {
        const char* action;
        const char* scene;
    };
    // Even the unpausing variant and the return to the main menu itself must end at normal speed.
    for (Case c : {Case{"GoToLevelMenu", "LevelMenuScene"}, Case{"GoToLevelMenuAndUnpause", "LevelMenuScene"},
                   Case{"GoToSettingsMenu", "SettingsMenuScene"}, Case{"GoToStore", "StoreScene"},
                   Case{"GoToMainMenu", "MainMenuScene"}}) {
        SCOPED_TRACE(c.action);
        // Each case starts the game from nothing, resetting the runtime before the statics as
        // TearDown does. The fake services and the probe from SetUp stay in place.
        engine::Runtime::Get().Reset();
        GameManager::ResetStatics();
        Boot();
        PauseMenu::PauseOrUnpause(true);
        ASSERT_EQ(engine::Time::timeScale, 0.0f);
        // Drops the lines of the pause just made, so that the first two lines left are those of
        // the unpause.
        log.Clear();
        // The method is called through the component registry by name, so each action string in
        // the table must match one registered for MenuNavigation.
        auto* nav = GameObject::Find("Menu")->GetComponent<MenuNavigation>();
        ASSERT_NE(nav, nullptr);
        (*engine::ComponentRegistry::Find("MenuNavigation")->FindAction(c.action))(*nav, engine::Data());
        Frame({});
        EXPECT_EQ(engine::Runtime::Get().activeSceneName(), c.scene);
        EXPECT_EQ(engine::Time::timeScale, 1.0f);
        EXPECT_FALSE(PauseMenu::isGamePaused);
        auto lines = GameLines();
        // The min matters for a short log: resizing upwards would add empty strings to the list.
        lines.resize(std::min<size_t>(lines.size(), 2));  // the main menu goes on to ask for the opt-in
        // The first line still says isGamePaused: True because it shows the flag as it was before
        // the change.
        EXPECT_EQ(lines, (std::vector<std::string>{"OXLUMEN-LOG - PauseOrUnpause - New State: False - isGamePaused: True",
                                                   "OXLUMEN-LOG - PauseOrUnPause - TimeScale: 1"}));
    }
}

TEST_F(MainMenuTest, TheTutorialButtonPreparesTheTutorialLevel) {
    Boot();
    // Set directly, without PauseOrUnpause, so the check further down shows whether the button
    // touches the time scale.
    engine::Time::timeScale = 0;  // the tutorial leaves the pause alone
    Press("Canvas/Tutorial");
    // The level is prepared inside the press, so these values can be checked at once; only the
    // scene needs the frame below.
    EXPECT_TRUE(settings().showTutorial);
    EXPECT_EQ(settings().difficultyLevel, Globals::TutorialDifficulyLevel);
    EXPECT_EQ(GameManager::gameData->levelNumber, 0);
    EXPECT_EQ(GameManager::gameData->levelInfo->totalFloors(), 35);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    Frame({});
    EXPECT_EQ(engine::Runtime::Get().activeSceneName(), "LevelScene");
}

TEST_F(MainMenuTest, TheQuitButtonEndsTheGame) {
    Boot();
    Press("Canvas/Quit");
    // The press only has to raise the request, which can be read without running another frame.
    EXPECT_TRUE(engine::Runtime::Get().quitRequested());
}

// The help window names the gamepad's buttons as the pad prints them.
TEST_F(MainMenuTest, TheHelpWindowNamesTheGamepadButtons) {
    Boot();
    Press("Canvas/Help");
    UIWindow* help = WindowManager::FindWindow(-1, WindowType::HelpWindow);
    ASSERT_NE(help, nullptr);
    // The texts are joined so that the line is found whichever text of the window holds it, with a
    // line break to keep neighbours from running together.
    std::string all;
    for (auto* t : help->gameObject()->GetComponentsInChildren<engine::Text>()) all += t->text + "\n";
    EXPECT_NE(all.find("Gamepad: LB / RB run left / right, A jump, Start pause and resume."), std::string::npos) << all;
}

TEST_F(MainMenuTest, TheKeyboardOpensAndClosesTheHelpWindowAndSoDoesTheMouse) {
    Boot();
    // Gives the name of the focused control, or "(none)" when nothing has the focus, so a failed
    // check shows where the focus went.
    auto focused = [] {
        engine::Selectable* s = engine::UINavigation::focused();
        return s ? s->gameObject()->name() : std::string("(none)");
    };
    EXPECT_EQ(focused(), "Play");
    // Four steps down from Play must end on Quit, so adding or moving a menu button changes the
    // counts here and in the steps to Help.
    for (int i = 0; i < 4; ++i) Key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(focused(), "Quit");
    Key(SDL_SCANCODE_DOWN);
    Key(SDL_SCANCODE_RIGHT);
    Key(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(focused(), "Help");
    Key(SDL_SCANCODE_RETURN);
    ASSERT_NE(WindowManager::FindWindow(-1, WindowType::HelpWindow), nullptr);
    EXPECT_EQ(focused(), "Close");  // the window holds the focus
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(WindowManager::OpenWindowCount(), 0);
    // No child left under the canvas means that the window object itself is gone and not merely
    // hidden.
    EXPECT_EQ(GameObject::Find("WindowCanvas")->transform()->childCount(), 0);
    // Focus must return to the button that opened the window; the next Enter depends on it to open
    // the help again.
    EXPECT_EQ(focused(), "Help");
    Key(SDL_SCANCODE_RETURN);
    ASSERT_NE(WindowManager::FindWindow(-1, WindowType::HelpWindow), nullptr);
    Key(SDL_SCANCODE_RETURN);  // the close button
    EXPECT_EQ(WindowManager::OpenWindowCount(), 0);

    // Mouse positions are fixed pixels on the 1280 by 720 test screen, so they must follow the
    // layout when the button or the window moves.
    Click({1060, 650});  // the help button
    ASSERT_NE(WindowManager::FindWindow(-1, WindowType::HelpWindow), nullptr);
    Click({1098, 82});  // the window's close button
    EXPECT_EQ(WindowManager::OpenWindowCount(), 0);
}

// The help window keeps the HELP button behind it out of reach; opened with
// the mouse, it still holds the focus on its X, so Enter closes it.
TEST_F(MainMenuTest, TheHelpWindowOpenedWithTheMouseClosesWithEnterNotWithHelp) {
    Boot();
    Click({1060, 650});  // the help button
    ASSERT_NE(WindowManager::FindWindow(-1, WindowType::HelpWindow), nullptr);
    Click({1060, 650});  // the same place again: the window's backdrop
    EXPECT_NE(WindowManager::FindWindow(-1, WindowType::HelpWindow), nullptr);
    // Enter acts on the focused control. Were that still Help, the window would not close and the
    // count below would not be 0.
    Key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(WindowManager::OpenWindowCount(), 0);
}

TEST_F(MainMenuTest, APlaceholderSceneGoesBackWithItsButtonOrEscape) {
    Boot();
    Press("Canvas/Settings");
    // The press only asks for the scene, which opens on this frame. Key runs two frames of its
    // own, so Escape needs no extra one.
    Frame({});
    ASSERT_EQ(engine::Runtime::Get().activeSceneName(), "SettingsMenuScene");
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(engine::Runtime::Get().activeSceneName(), "MainMenuScene");
}

TEST_F(MainMenuTest, TheGameServicesWindowSignsInOrOut) {
    Boot();
    Press("Canvas/Achievements");  // online, not opted in
    ASSERT_EQ(LiveWindows(), std::vector<std::string>{"GameServicesWindow-1"});
    // Gives the new window a frame before its notice text is read.
    Frame({});
    auto* notice = GameObject::Find("WindowCanvas/GameServicesWindow-1/Panel/Content/Notice")->GetComponent<engine::Text>();
    EXPECT_EQ(notice->text, "THE SELECTED ACTION REQUIRES\r\nGAME SERVICES!");

    Press("WindowCanvas/GameServicesWindow-1/Panel/Content/Connect");
    // The fake answers inside the press, so the stored opt-in and the closed window can be checked
    // without a frame.
    EXPECT_EQ(services->authenticates, 1);
    EXPECT_TRUE(settings().optedInGameServicesCloud());
    EXPECT_TRUE(LiveWindows().empty());
    Frame({});

    // A sign-in that fails at once leaves the player signed out, with the notice.
    Oxlumen::Gaming::GameServices::Disconnect();
    // From here the fake answers a sign-in with Canceled, so the same Connect button must leave
    // the opt-in off and show the other window.
    services->answer = Oxlumen::Gaming::SignInStatus::Canceled;
    menu()->ShowConnectToGameServicesWindow();
    Press("WindowCanvas/GameServicesWindow-1/Panel/Content/Connect");
    EXPECT_FALSE(settings().optedInGameServicesCloud());
    EXPECT_EQ(LiveWindows(), std::vector<std::string>{"GameServicesNotSuccessfulWindow-1"});
    Frame({});

    // Set by hand, since the failed sign-in left it off and Disconnect must have something to
    // clear.
    settings().set_optedInGameServicesCloud(true);
    menu()->ShowConnectToGameServicesWindow();
    Press("WindowCanvas/GameServicesWindow-1/Panel/Content/Disconnect");
    EXPECT_FALSE(settings().optedInGameServicesCloud());
    // Signing out shows the same notice as a failed sign-in. The list must hold it once, although
    // the step before opened one too.
    EXPECT_EQ(LiveWindows(), std::vector<std::string>{"GameServicesNotSuccessfulWindow-1"});
}

}  // namespace
