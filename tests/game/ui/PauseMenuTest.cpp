/*
 * Plays the pause menu in a running level and checks what each way of pausing or resuming leaves
 * behind: the static pause flag, the time scale, the panel, the sounding one-shots and the log
 * lines. The set-up goes through the real start-up into level 1, closes the help window and only
 * then starts the log capture, so start-up lines never reach the assertions. Keys and clicks enter
 * as SDL events, at most one to a frame of 1/60 second, while focus and background changes are
 * sent straight to the runtime.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Navigation.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "items/EffectManager.h"
#include "items/Effect_Clock.h"
#include "level/LevelInfo.h"
#include "progress/SettingsInfo.h"
#include "services/Connectivity.h"
#include "support/EngineFixture.h"
#include "support/SdlEvents.h"
#include "ui/PauseMenu.h"
#include "ui/TutorialManager.h"
#include "ui/WindowManager.h"
#include "support/LevelStart.h"

namespace {

using testsupport::KeyEvent;
using testsupport::MouseButtonEvent;

// The level as a player reaches it: the real start-up (record, sound and
// music players), then level 1.
class PauseMenuTest : public testsupport::EngineTest {
protected:
    // Game statics and input state outlive a single test, so both are cleared before the bootstrap
    // scene builds on them. The tutorial flag and the level have to be set before LevelScene
    // loads, since the scene starts from them.
    void SetUp() override {
        EngineTest::SetUp();
        GameManager::ResetStatics();
        engine::Input::Reset();
        engine::Input::SetScreenSize(1280, 720);
        Oxlumen::Networking::Connectivity::SetProbe([](const std::string&) { return false; });
        ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("Bootstrap"));
        Frame();  // on to the main menu
        GameData& gd = GameManager::EnsureGameData();
        gd.settingsInfo->showTutorial = false;
        gd.levelInfo->PrepareNewLevel(gd.buildingNumber, 1);
        ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("LevelScene"));
        // An open help window holds the time scale at 0, so it has to go before a test can tell a
        // pause from the window's own stop.
        testsupport::CloseHelpWindow();
        Frame();
        effects = GameManager::soundManager ? GameManager::soundManager->audioSource.get() : nullptr;
        ASSERT_NE(effects, nullptr);
        panel = engine::GameObject::Find("HUD")->transform()->Find("PausePanel")->gameObject();
        log_ = std::make_unique<engine::LogCapture>();
    }
    void TearDown() override {
        log_.reset();
        Oxlumen::Networking::Connectivity::SetProbe(nullptr);
        engine::Input::Reset();
        EngineTest::TearDown();
        GameManager::ResetStatics();
    }
    // NewFrame comes before HandleEvent so that the event belongs to the frame Tick is about to
    // play. Without an event this is only time passing: 30 calls make half a second.
    void Frame(const SDL_Event* e = nullptr) {
        engine::Input::NewFrame();
        if (e) engine::Input::HandleEvent(*e);
        engine::Runtime::Get().Tick(1.0f / 60.0f);
    }
    // Press and release take a frame each, so one tap costs two frames; the siren test counts them
    // in its sum.
    void Tap(SDL_Scancode key) {
        auto down = KeyEvent(key, true), up = KeyEvent(key, false);
        Frame(&down);
        Frame(&up);
    }
    void Click(int x, int y) {
        auto down = MouseButtonEvent(true, x, y), up = MouseButtonEvent(false, x, y);
        Frame(&down);
        Frame(&up);
    }
    // One-shots of a clip sounding now.
    int Sounding(const std::string& clip) {
        // Each comparison adds 0 or 1. A voice without a clip is passed over before its name is
        // read.
        int n = 0;
        for (auto& v : effects->PlayingOneShots()) n += v.clip && v.clip->name() == clip;
        return n;
    }
    // Keeps the order of the log, which lets the tests pick a line by its index.
    std::vector<std::string> PauseLines() const {
        std::vector<std::string> out;
        for (auto& t : log_->texts())
            if (t.find("Pause") != std::string::npos || t.find("Focus") != std::string::npos ||
                t.find("ResumingGame") != std::string::npos)
                out.push_back(t);
        return out;
    }
    // Owned by the sound manager, not by the level, so the siren test can load scenes again and
    // still count through it.
    engine::AudioSource* effects = nullptr;
    // Belongs to the level scene loaded in SetUp and is good only as long as that scene is.
    engine::GameObject* panel = nullptr;
    std::unique_ptr<engine::LogCapture> log_;
};

TEST_F(PauseMenuTest, EscapeTwicePausesAndResumesWithOneSoundEachAndShowsThePanel) {
    EXPECT_FALSE(panel->activeSelf());
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(PauseMenu::isGamePaused);
    EXPECT_EQ(engine::Time::timeScale, 0);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(Sounding("Pause"), 1);
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(PauseMenu::isGamePaused);
    EXPECT_EQ(engine::Time::timeScale, 1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(Sounding("Unpause"), 1);
    // The first line of each pair is written before the flag changes, hence the new state True
    // beside isGamePaused False; the time scale line follows the change.
    EXPECT_EQ(PauseLines(), (std::vector<std::string>{
                                "OXLUMEN-LOG - PauseOrUnpause - New State: True - isGamePaused: False",
                                "OXLUMEN-LOG - PauseOrUnPause - TimeScale: 0",
                                "OXLUMEN-LOG - PauseOrUnpause - New State: False - isGamePaused: True",
                                "OXLUMEN-LOG - PauseOrUnPause - TimeScale: 1",
                            }));
}

// The same pause by key sounds its effect once; through the on-screen buttons two voices of the
// clip play together.
TEST_F(PauseMenuTest, TheButtonsSoundTheirEffectTwiceAtOnce) {
    Click(1280 - 60, 52);  // the on-screen pause button, top right
    ASSERT_TRUE(PauseMenu::isGamePaused);
    EXPECT_EQ(Sounding("Pause"), 2);
    // y counts down from the top, so 360 - 105 = 255 lies 105 pixels above the middle of the 720
    // pixel high screen.
    Click(640, 360 - 105);  // "RESUME"
    EXPECT_FALSE(PauseMenu::isGamePaused);
    EXPECT_EQ(Sounding("Unpause"), 2);
    EXPECT_EQ(PauseLines().front(), "OXLUMEN-LOG - PauseGame()");
    // Index 3, because the pause button's line and the two lines of the pause itself come first.
    EXPECT_EQ(PauseLines()[3], "OXLUMEN-LOG - ResumingGame()");
}

// The panel shows on exactly the frames the game is paused, however the
// flag changed: the pause key, the on-screen pause button, RESUME clicked or
// pressed with Enter (the buttons act after the level controller's Update).
TEST_F(PauseMenuTest, ThePanelAgreesWithThePauseFlagOnEveryFrame) {
    int frames = 0;
    // Checks after every single frame, releases included, so a panel that lags the flag by one
    // frame is caught and its frame number printed.
    auto step = [&](const SDL_Event* e) {
        Frame(e);
        ++frames;
        EXPECT_EQ(panel->activeSelf(), PauseMenu::isGamePaused) << "frame " << frames;
    };
    auto key = [&](SDL_Scancode sc) {
        auto down = KeyEvent(sc, true), up = KeyEvent(sc, false);
        step(&down);
        step(&up);
    };
    auto click = [&](int x, int y) {
        auto down = MouseButtonEvent(true, x, y), up = MouseButtonEvent(false, x, y);
        step(&down);
        step(&up);
    };
    auto* resume = panel->transform()->Find("Box/Resume")->gameObject()->GetComponent<engine::Selectable>();
    ASSERT_NE(resume, nullptr);

    key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(PauseMenu::isGamePaused);
    click(640, 360 - 105);  // "RESUME"
    ASSERT_FALSE(PauseMenu::isGamePaused);
    click(1280 - 60, 52);  // the pause button
    ASSERT_TRUE(PauseMenu::isGamePaused);
    // Enter acts on the focused control, so RESUME gets the focus first, while the panel is open.
    engine::UINavigation::SetFocus(resume);
    key(SDL_SCANCODE_RETURN);
    ASSERT_FALSE(PauseMenu::isGamePaused);
    key(SDL_SCANCODE_ESCAPE);
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(PauseMenu::isGamePaused);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(PauseMenuTest, FocusLossPausesOnceAndGoingToTheBackgroundPausesEvenAPausedGame) {
    auto& rt = engine::Runtime::Get();
    rt.SendApplicationFocus(false);
    EXPECT_TRUE(PauseMenu::isGamePaused);
    EXPECT_EQ(Sounding("Pause"), 2);
    Frames(30);  // the sounds end
    // A fresh capture drops the lines of the first pause, so the next focus line is index 0 and
    // the background line index 1.
    log_ = std::make_unique<engine::LogCapture>();
    rt.SendApplicationFocus(false);  // already paused: only the line
    EXPECT_EQ(Sounding("Pause"), 0);
    EXPECT_EQ(PauseLines(), std::vector<std::string>{"OXLUMEN-LOG - OnApplicationFocus: False - isGamePaused: True"});
    rt.SendApplicationPause(true);
    EXPECT_EQ(engine::Time::timeScale, 0);
    // Two new voices although the flag was already set: going to the background runs the pause
    // again, where the second focus loss added none.
    EXPECT_EQ(Sounding("Pause"), 2);
    EXPECT_EQ(PauseLines()[1], "OXLUMEN-LOG - OnApplicationPause: True - isGamePaused: True");
    rt.SendApplicationPause(false);  // coming back leaves the game paused
    EXPECT_TRUE(PauseMenu::isGamePaused);
}

// The time machine the player paid for outlives a pause: the slow motion comes
// back with the game, and it ends when its own time is up.
TEST_F(PauseMenuTest, ResumingUnderTheTimeMachineGoesBackToItsSlowMotion) {
    auto* effectsManager = GameManager::EnsureGameData().levelInfo->effectManager.get();
    ASSERT_NE(effectsManager, nullptr);
    effectsManager->QueueEffect(std::make_unique<Effect_Clock>(2, true));
    // Queuing is enough to slow the game; no frame has run yet.
    EXPECT_EQ(engine::Time::timeScale, 0.25f);
    Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(PauseMenu::isGamePaused);
    EXPECT_EQ(engine::Time::timeScale, 0);
    // Compared for exact equality after 30 paused frames, so even one frame's worth of countdown
    // would show.
    const float left = effectsManager->FindEffect(EffectType::Clock)->effectTimer;
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(effectsManager->FindEffect(EffectType::Clock)->effectTimer, left) << "paused, the effect waits";
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(engine::Time::timeScale, 0.25f);
    // 150 frames are 2.5 seconds of real time, but only about 0.6 at a scale of 0.25. The effect
    // has to be gone by then.
    for (int i = 0; i < 150; ++i) Frame();
    EXPECT_EQ(effectsManager->FindEffect(EffectType::Clock), nullptr);
    EXPECT_EQ(engine::Time::timeScale, 1);
}

// The siren's whole length in real time, paused or not, heard or not.
TEST_F(PauseMenuTest, TheFailSceneOpensOnlyAfterTheSirensFullLength) {
    for (bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn ? "sound on" : "sound off");
        GameManager::EnsureGameData().settingsInfo->playSoundEffects = soundOn;
        GameData& gd = GameManager::EnsureGameData();
        // The second round starts from the fail scene the first one ended in, so the level is
        // prepared and loaded anew.
        gd.levelInfo->PrepareNewLevel(gd.buildingNumber, 1);
        ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("LevelScene"));
        Frame();
        const float siren = GameManager::soundManager->GetAudioClipLength(AudioType::Siren);
        ASSERT_GT(siren, 1.0f);
        MsgBus::MessageBus::Instance().Publish(MSG_GameOver());
        // Checked with no frame in between: the message is handled inside Publish.
        EXPECT_EQ(Sounding("Siren"), soundOn ? 1 : 0);
        Tap(SDL_SCANCODE_ESCAPE);  // paused: time scale 0
        const int frames = static_cast<int>(siren * 60);
        // Starts at 2 for the two frames of the tap. A siren of 3 seconds would give 180 frames: 2
        // + 177 = 179 have passed when the loop ends, still in the level, and three more carry it
        // past the end.
        for (int i = 2; i < frames - 1; ++i) Frame();
        EXPECT_EQ(engine::Runtime::Get().activeSceneName(), "LevelScene");
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_EQ(engine::Runtime::Get().activeSceneName(), "FailScene");
        // The pause belonged to the level: the fail scene runs.
        EXPECT_FALSE(PauseMenu::isGamePaused);
        EXPECT_EQ(engine::Time::timeScale, 1);
    }
}

// Focus lost under level 1's help window, then the window's X: the game stays
// paused, its clock and the platforms stand still until it is resumed.
TEST_F(PauseMenuTest, AWindowClosedWhilePausedLeavesTheGamePaused) {
    auto& rt = engine::Runtime::Get();
    rt.FindObjectOfType<TutorialManager>()->DisplayTutorialWindow(WindowType::HelpWindow, -1, "Help");
    ASSERT_EQ(engine::Time::timeScale, 0);
    rt.SendApplicationFocus(false);
    ASSERT_TRUE(PauseMenu::isGamePaused);
    // Both the window and the pause hold the clock now; closing the window may release only its
    // own hold.
    WindowManager::FindWindow(-1, WindowType::HelpWindow)->CloseButtonClick();
    EXPECT_EQ(engine::Time::timeScale, 0);
    const float clock = GameManager::gameData->levelInfo->levelTimeRaw;
    // Two seconds of frames, in which the level clock must not move at all.
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_EQ(GameManager::gameData->levelInfo->levelTimeRaw, clock);
    EXPECT_TRUE(PauseMenu::isGamePaused);
    EXPECT_TRUE(panel->activeSelf());
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(PauseMenu::isGamePaused);
    EXPECT_EQ(engine::Time::timeScale, 1);
}

}  // namespace
