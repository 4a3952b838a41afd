// The settings scene: every control changes the record (or this device's
// preferences) and takes effect at once, the record is saved when the scene
// goes, and everything is there again after a restart.
#include "MenuFixture.h"

#include "engine/core/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Navigation.h"
#include "foundation/Globals.h"
#include "level/LevelInfo.h"
#include "level/LevelManager.h"
#include "player/KeyBindings.h"
#include "progress/GamePreferences.h"
#include "progress/SaveFile.h"
#include "ui/SettingsSceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/render/Screen.h"
#include "player/OnScreenControls.h"

using engine::GameObject;

namespace {

// Works the settings scene through its controls and checks the effects where they land: in the
// live record, the audio sources, the key bindings or the stored file. A test calls Boot and then
// OpenSettings, since the button that opens the scene is in the main menu. Controls are found by
// their path under Canvas, and setting one runs its handler within the call, while a scene change
// asked for by a button needs a Frame. StoredRecord and Restart go past the memory: the first
// reads the file, the second starts the game again on it.
class SettingsSceneTest : public menutest::MenuTest {
protected:
    // The command line is shared by all tests in the process, so a --developer set by one would
    // stay on for the next.
    void TearDown() override {
        engine::CommandLine::Clear();
        MenuTest::TearDown();
    }
    void OpenSettings() {
        Press("Canvas/Settings");
        Frame({});
        ASSERT_EQ(engine::Runtime::Get().activeSceneName(), "SettingsMenuScene");
    }
    // Usable only while the settings scene is active, and fetched anew because a scene load makes
    // a new manager.
    SettingsSceneManager& manager() { return *GameObject::Find("Menu")->GetComponent<SettingsSceneManager>(); }
    template <class T>
    T& Control(const std::string& path) {
        // The reference handed out must not be kept across a scene change, which takes the
        // component away.
        GameObject* go = GameObject::Find("Canvas/" + path);
        EXPECT_NE(go, nullptr) << path;
        return *go->GetComponent<T>();
    }
    engine::Toggle& ToggleAt(const std::string& path) { return Control<engine::Toggle>(path); }
    engine::Slider& SliderAt(const std::string& path) { return Control<engine::Slider>(path); }
    engine::AudioSource& music() { return *GameManager::musicManager->audioSource; }
    engine::AudioSource& effects() { return *GameManager::soundManager->audioSource; }
    static bool OnCanvas(const std::string& path) { return Shown("Canvas/" + path); }
    // "Jump" reads Canvas/JumpKey/Label, so the action names are those of the buttons and not
    // those of HeroKey.
    std::string KeyText(const std::string& action) { return Control<engine::Text>(action + "Key/Label").text; }
    // Reads the file and not the record in memory, so it tells saved from merely changed. Null on
    // failure, with the reader's error in the test output.
    std::shared_ptr<SettingsInfo> StoredRecord() {
        std::string error;
        auto stored = progress::ReadSettingsFile(Globals::SettingsFilePath, &error);
        EXPECT_TRUE(stored) << error;
        return stored;
    }
    // The game quits and starts again on the same data folder.
    void Restart() {
        // The runtime, the manager statics and the input state live on in this process where a
        // real quit would end them, so they are reset by hand. Reloading the preferences drops
        // cached values, so that Boot finds what was written.
        engine::Runtime::Get().Reset();
        GameManager::ResetStatics();
        engine::Input::Reset();
        engine::Preferences::Reload();
        // A new provider carries no sign-in over from the run before, and it has to be in place
        // before Boot.
        services = std::make_shared<menutest::FakeServices>();
        Oxlumen::Gaming::GameServices::SetClient(services);
        Boot();
    }
};

TEST_F(SettingsSceneTest, TheDifficultyButtonsStoreTheModeAndLevelAndLightOnlyTheChosenOne) {
    Boot();
    OpenSettings();
    struct Case {
        const char* arg;
        DifficultyMode mode;
        float level;  // after the press, starting from 9
        const char* lit;
    };
    // Anything else is Normal and leaves the level alone.
    for (Case c : {Case{"Hard", DifficultyMode::Hard, 3.0f, "HardMode"}, Case{"Easy", DifficultyMode::Easy, 1.0f, "EasyMode"},
                   Case{"Normal", DifficultyMode::Normal, 2.0f, "NormalMode"},
                   Case{"hard", DifficultyMode::Normal, 9.0f, "NormalMode"}, Case{"", DifficultyMode::Normal, 9.0f, "NormalMode"}}) {
        SCOPED_TRACE(c.arg);
        // Level and mode are put back before each case, so a change or its absence can be seen:
        // "Hard" turns 9 into 3, while "hard" in lower case matches no name, gives Normal and
        // keeps 9.
        settings().difficultyLevel = 9.0f;
        settings().difficultyMode = DifficultyMode::Easy;
        manager().ChangeDifficultyMode(c.arg);
        EXPECT_EQ(settings().difficultyMode, c.mode);
        EXPECT_EQ(settings().difficultyLevel, c.level);
        // The choice is marked by the normal colour, and exactly one of the three buttons may
        // carry the selected one.
        for (const char* b : {"EasyMode", "NormalMode", "HardMode"}) {
            auto& button = Control<engine::Button>(b);
            EXPECT_EQ(button.normalColor, std::string(b) == c.lit ? Globals::SelectedButtonColor : Globals::UnselectedButtonColor) << b;
            EXPECT_EQ(button.pressedColor, (engine::Color{0.784f, 0.784f, 0.784f, 1})) << "other state colours stay";
        }
    }
    // The buttons as bound in the scene, with levels the scene may change.
    manager().difficultyLevelHard = 4.5f;
    // A level of 4.5 and not 3 shows that the press takes it from the manager's field.
    Press("Canvas/HardMode");
    EXPECT_EQ(settings().difficultyMode, DifficultyMode::Hard);
    EXPECT_EQ(settings().difficultyLevel, 4.5f);
    // During a run in another mode (nabber --level N --difficulty Easy) the
    // save keeps the player's; a mode chosen here is the player's again.
    settings().savedDifficultyMode = DifficultyMode::Normal;
    Press("Canvas/EasyMode");
    EXPECT_EQ(settings().difficultyMode, DifficultyMode::Easy);
    EXPECT_FALSE(settings().savedDifficultyMode.has_value()) << "the choice would be lost at the next save";
}

TEST_F(SettingsSceneTest, MusicAndEffectsSwitchesAndVolumesReachTheOutputsAtOnce) {
    Boot();
    OpenSettings();
    ASSERT_TRUE(music().isPlaying());

    // The handler runs inside SetIsOn, so the music has stopped before another frame passes.
    ToggleAt("MusicToggle").SetIsOn(false);
    EXPECT_FALSE(settings().playMusic);
    EXPECT_FALSE(music().isPlaying());
    Frame({});
    ToggleAt("MusicToggle").SetIsOn(true);
    EXPECT_TRUE(settings().playMusic);
    ASSERT_TRUE(music().isPlaying());
    EXPECT_EQ(music().clip()->name(), "MainMenuMusic");
    // Switched on again, the track starts from its beginning and does not go on where it stopped.
    EXPECT_LT(music().time(), 0.05f);

    SliderAt("MusicVolume").SetValue(0.25f);
    EXPECT_FLOAT_EQ(music().volume(), 0.25f);
    EXPECT_FLOAT_EQ(settings().musicVolume, 0.25f);

    SliderAt("SoundEffectsVolume").SetValue(0.4f);
    EXPECT_FLOAT_EQ(effects().volume(), 0.4f);
    EXPECT_FLOAT_EQ(settings().soundEffectsVolume, 0.4f);

    // Effects off: the one already sounding plays on, the next is silent.
    effects().Stop();
    // This sound has to survive the switch. The same clip asked for again below would raise the
    // count to 2 if it were heard.
    GameManager::soundManager->PlayAudioClip(AudioType::Pause);
    ToggleAt("SoundEffectsToggle").SetIsOn(false);
    EXPECT_FALSE(settings().playSoundEffects);
    EXPECT_EQ(Sounding("Pause"), 1);
    GameManager::soundManager->PlayAudioClip(AudioType::Pause);
    EXPECT_EQ(Sounding("Pause"), 1);
}

TEST_F(SettingsSceneTest, TheLayoutButtonsCycleShowTheirPictureAndTheLevelSetsUpThatGroup) {
    Boot();
    OpenSettings();
    // The pictures stand in the order of the ControlsType values, right 0, left 1, both 2.
    // expectShown compares the index with the enum, so a change to one needs the same change to
    // the other.
    const char* pictures[] = {"ControlsPicture/JumpOnRight", "ControlsPicture/JumpOnLeft", "ControlsPicture/JumpOnBoth"};
    auto expectShown = [&](ControlsType t) {
        EXPECT_EQ(settings().controlsType, t);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(OnCanvas(pictures[i]), i == static_cast<int>(t)) << pictures[i];
    };
    // A new record starts at JumpOnBoth. The left button steps down and wraps, 2, 1, 0, 2; the
    // right one steps up and wraps, 2, 0, 1.
    expectShown(ControlsType::JumpOnBoth);
    Press("Canvas/ControlsLeft");
    expectShown(ControlsType::JumpOnLeft);
    Press("Canvas/ControlsLeft");
    expectShown(ControlsType::JumpOnRight);
    Press("Canvas/ControlsLeft");
    expectShown(ControlsType::JumpOnBoth);
    Press("Canvas/ControlsRight");
    expectShown(ControlsType::JumpOnRight);
    Press("Canvas/ControlsRight");
    expectShown(ControlsType::JumpOnLeft);

    // A damaged value: both buttons do nothing.
    settings().controlsType = static_cast<ControlsType>(7);
    Press("Canvas/ControlsRight");
    Press("Canvas/ControlsLeft");
    EXPECT_EQ(static_cast<int>(settings().controlsType), 7);

    settings().controlsType = ControlsType::JumpOnLeft;
    // Layout and level are both set before the load, because the groups are already switched when
    // LoadSceneNow returns.
    GameManager::gameData->levelInfo->PrepareNewLevel(1, 1);
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("LevelScene"));
    auto* level = GameObject::Find("LevelManager")->GetComponent<LevelManager>();
    ASSERT_TRUE(level->jumpOnLeftObject && level->jumpOnRightObject && level->jumpOnBothObject);
    EXPECT_TRUE(level->jumpOnLeftObject->activeSelf());
    EXPECT_FALSE(level->jumpOnRightObject->activeSelf());
    EXPECT_FALSE(level->jumpOnBothObject->activeSelf());
}

TEST_F(SettingsSceneTest, SettingUpFromTheRecordRunsAHandlerOnceOnlyWhereTheRecordDiffersFromTheControl) {
    Boot();
    // The scene's controls start with music and effects on, both volumes at 1
    // and the opt-in off.
    settings().playMusic = false;
    // 0.5 differs from the control's 1, so the slider's handler runs; the 1.0 for the effects
    // equals it, so that slider has no change to report.
    settings().musicVolume = 0.5f;
    settings().soundEffectsVolume = 1.0f;
    // Set after Boot, so the one sign-in counted below belongs to the toggle and not to the start
    // of the game.
    settings().set_optedInGameServicesCloud(true);
    // Neither the record nor the controls hold 0.9 or 0.7. Music ending at 0.5 therefore shows
    // that a handler ran, and effects still at 0.7 that none did.
    GameManager::musicManager->SetVolume(0.9f);
    GameManager::soundManager->SetVolume(0.7f);
    ASSERT_TRUE(music().isPlaying());
    OpenSettings();
    EXPECT_FALSE(music().isPlaying()) << "the music switch ran with off";
    EXPECT_FLOAT_EQ(music().volume(), 0.5f) << "the music slider ran";
    EXPECT_FLOAT_EQ(effects().volume(), 0.7f) << "the effects slider matched and did not run";
    EXPECT_EQ(services->authenticates, 1) << "the opt-in toggle ran once and asked for a sign-in";
    EXPECT_TRUE(ToggleAt("GameServicesToggle").isOn);
    EXPECT_TRUE(ToggleAt("MusicToggle").isOn == false);
    // Lets a frame pass, in which a track started by the scene would be heard if it ignored the
    // switch.
    Frame({});
    EXPECT_FALSE(music().isPlaying()) << "the scene's track waits for the music to be switched on";
    EXPECT_EQ(Control<engine::Text>("GameServicesToggle/Label").text, "CONNECT TO GAME SERVICES");
}

// Opened with the button or with the menu keys; left with the back button,
// with Escape or by another scene change.
TEST_F(SettingsSceneTest, TheRecordIsSavedWhenTheSceneIsLeftByAnyWay) {
    Boot();
    const char* ways[] = {"the button, back with the main-menu button", "the keys, back with Escape",
                          "the button, then another scene change"};
    // Boot is not repeated, since each way ends in the main menu, where the next one begins.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(ways[way]);
        if (way == 1) {
            // Down through the menu to the settings button, then Enter.
            auto focused = [] {
                // Nothing may be focused yet; "(none)" matches no button, so the loop below goes
                // on pressing Down.
                engine::Selectable* s = engine::UINavigation::focused();
                return s ? s->gameObject()->name() : std::string("(none)");
            };
            // Stops after 8 presses, so a button that cannot be reached ends in the assertion
            // below and not in an endless loop.
            for (int i = 0; i < 8 && focused() != "Settings"; ++i) Key(SDL_SCANCODE_DOWN);
            ASSERT_EQ(focused(), "Settings");
            Key(SDL_SCANCODE_RETURN);
            ASSERT_EQ(engine::Runtime::Get().activeSceneName(), "SettingsMenuScene");
        } else {
            OpenSettings();
        }
        // Gives 0.3, 0.5 and 0.7. A way that saved nothing would leave the volume of the way
        // before in the file and fail.
        const float volume = 0.3f + 0.2f * static_cast<float>(way);
        SliderAt("MusicVolume").SetValue(volume);
        EXPECT_NE(StoredRecord()->musicVolume, volume) << "nothing is written before the scene goes";
        // Silences what opening the scene left sounding, so the one Unpause counted below comes
        // from the back button.
        GameManager::soundManager->audioSource->Stop();
        if (way == 0) {
            Press("Canvas/Back");
            EXPECT_EQ(Sounding("Unpause"), 1);
            Frame({});
        } else if (way == 1) {
            Key(SDL_SCANCODE_ESCAPE);
        } else {
            // Goes round both the back button and Escape, so the saving has to hang on the scene
            // going away and not on one of their handlers.
            ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("MainMenuScene"));
        }
        EXPECT_EQ(engine::Runtime::Get().activeSceneName(), "MainMenuScene");
        EXPECT_FLOAT_EQ(StoredRecord()->musicVolume, volume);
    }
}

TEST_F(SettingsSceneTest, TheOptInSignsInAndOutThroughTheServices) {
    Boot();
    OpenSettings();
    auto& toggle = ToggleAt("GameServicesToggle");
    using Oxlumen::Gaming::GameServices;

    // The sign-in finishes within SetIsOn here, so its results and the removal of the listener can
    // be checked at once.
    toggle.SetIsOn(true);
    EXPECT_EQ(services->authenticates, 1);
    EXPECT_TRUE(GameServices::IsConnected);
    EXPECT_TRUE(settings().optedInGameServicesCloud());
    EXPECT_EQ(GameManager::gameServicesConnect.size(), 0u) << "the listener hears one attempt only";

    toggle.SetIsOn(false);
    EXPECT_FALSE(GameServices::IsConnected);
    EXPECT_FALSE(services->authenticated);
    EXPECT_FALSE(settings().optedInGameServicesCloud());

    // A failed sign-in switches the toggle back off, with the notice.
    services->answer = Oxlumen::Gaming::SignInStatus::Canceled;
    // The toggle ends up off although it was just set on, because the failure arrives inside this
    // call and switches it back.
    toggle.SetIsOn(true);
    EXPECT_FALSE(toggle.isOn);
    EXPECT_FALSE(settings().optedInGameServicesCloud());
    EXPECT_EQ(LiveWindows(), std::vector<std::string>{"GameServicesNotSuccessfulWindow-1"});
    // Closes the first notice, so that the list at the end holds just the one for the missing
    // internet.
    WindowManager::CloseAllWindows();
    Frame({});

    // Unreachable: the internet notice, the toggle off and the opt-in cleared.
    internet = false;
    // Drops the earlier answer; asking again sets off a new probe, and the wait lets it finish
    // before the toggle needs the result.
    Oxlumen::Networking::Connectivity::Reset();
    Oxlumen::Networking::Connectivity::IsInternetAvailable();
    Oxlumen::Networking::Connectivity::WaitForProbe(5);
    // The provider would accept again, so the refusal below can only come from the connection
    // check, and the unchanged count shows that the provider was not asked.
    services->answer = Oxlumen::Gaming::SignInStatus::Success;
    const int before = services->authenticates;
    toggle.SetIsOn(true);
    EXPECT_FALSE(toggle.isOn);
    EXPECT_FALSE(settings().optedInGameServicesCloud());
    EXPECT_EQ(services->authenticates, before);
    EXPECT_EQ(LiveWindows(), std::vector<std::string>{"NoInternetConnectionWindow-1"});
}

// A listener is removed when its attempt completes. When the game is already connected no
// completion comes, so the listener stays in GameManager, which outlives the scene, until the
// scene's going takes it out. Left there, a later callback would call into a destroyed manager.
TEST_F(SettingsSceneTest, AnAttemptThatNeverReportsBackDoesNotOutliveTheScene) {
    Boot();
    GameManager::ConnectToGameServices(false);  // signed in, opt-in still off
    OpenSettings();
    ToggleAt("GameServicesToggle").SetIsOn(true);  // already connected: no completion follows
    EXPECT_EQ(GameManager::gameServicesConnect.size(), 1u);
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("MainMenuScene"));
    EXPECT_EQ(GameManager::gameServicesConnect.size(), 0u);
    GameManager::ConnectToGameServicesCallback(false, "late");  // must not reach the gone scene
}

TEST_F(SettingsSceneTest, TheTesterIsOfferedOnlyToADeveloperAndOpensTheTesterScene) {
    Boot();
    OpenSettings();
    EXPECT_FALSE(OnCanvas("Tester"));
    engine::CommandLine::Set("--developer", "");
    // The switch is set first and the scene loaded again, so that the new scene is set up with it.
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("SettingsMenuScene"));
    ASSERT_TRUE(OnCanvas("Tester"));
    Press("Canvas/Tester");
    Frame({});
    EXPECT_EQ(engine::Runtime::Get().activeSceneName(), "TesterScene");
}

// A press on an action's button opens the question, capturing() names the action that waits, and
// the next key answers it or is refused. The buttons say Jump and Pause where HeroKey says Space
// and Escape. The steps build on each other: W given to Jump at the start is what gets it refused
// for Left, and it is still Jump's key after the cancelled questions.
TEST_F(SettingsSceneTest, AKeyIsReboundByPressingItAndNeverServesTwoActions) {
    Boot();
    OpenSettings();
    EXPECT_EQ(KeyText("Jump"), "SPACE");
    Press("Canvas/JumpKey");
    EXPECT_TRUE(OnCanvas("KeyCapture"));
    Key(SDL_SCANCODE_W);
    EXPECT_FALSE(OnCanvas("KeyCapture"));
    EXPECT_EQ(KeyBindings::Scancode(HeroKey::Space), SDL_SCANCODE_W);
    EXPECT_EQ(KeyText("Jump"), "W");
    EXPECT_EQ(Control<engine::Text>("KeyMessage").text, "JUMP: W");

    struct Case {
        const char* action;
        SDL_Scancode key;
        const char* message;
    };
    for (Case c : {Case{"Left", SDL_SCANCODE_W, "W IS ALREADY JUMP"}, Case{"Left", SDL_SCANCODE_F11, "F11 IS KEPT BY THE GAME"}}) {
        SCOPED_TRACE(c.message);
        Press(std::string("Canvas/") + c.action + "Key");
        Key(c.key);
        EXPECT_EQ(KeyBindings::Scancode(HeroKey::Left), SDL_SCANCODE_LEFT);
        EXPECT_EQ(Control<engine::Text>("KeyMessage").text, c.message);
    }

    // Escape closes the question and stays in the settings.
    Press("Canvas/PauseKey");
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(OnCanvas("KeyCapture"));
    // Count means that no action is waiting for a key.
    EXPECT_EQ(manager().capturing(), HeroKey::Count);
    EXPECT_EQ(engine::Runtime::Get().activeSceneName(), "SettingsMenuScene");
    EXPECT_EQ(KeyBindings::Scancode(HeroKey::Escape), SDL_SCANCODE_ESCAPE);

    // A click beside the question cancels it too (a player with the mouse only).
    Press("Canvas/JumpKey");
    Click({20, 20});
    EXPECT_EQ(manager().capturing(), HeroKey::Count);
    EXPECT_FALSE(OnCanvas("KeyCapture"));
    EXPECT_EQ(KeyBindings::Scancode(HeroKey::Space), SDL_SCANCODE_W);

    // Enter, which opens the question from the keyboard, is not taken as its answer.
    engine::UINavigation::SetFocus(&Control<engine::Button>("DownKey"));
    // The press that opens the question is spent on opening it: Down still waits afterwards, and S
    // becomes the answer.
    Key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(manager().capturing(), HeroKey::Down);
    Key(SDL_SCANCODE_S);
    EXPECT_EQ(KeyBindings::Scancode(HeroKey::Down), SDL_SCANCODE_S);

    // Undoes both bindings left from the steps above, W for Jump and S for Down.
    Press("Canvas/ResetKeys");
    EXPECT_EQ(KeyBindings::Scancode(HeroKey::Space), SDL_SCANCODE_SPACE);
    EXPECT_EQ(KeyBindings::Scancode(HeroKey::Down), SDL_SCANCODE_DOWN);
    EXPECT_EQ(KeyText("Jump"), "SPACE");
}

TEST_F(SettingsSceneTest, EverySettingChangedIsThereAfterTheGameStartsAgain) {
    Boot();
    OpenSettings();
    Press("Canvas/EasyMode");
    ToggleAt("MusicToggle").SetIsOn(false);
    ToggleAt("SoundEffectsToggle").SetIsOn(false);
    SliderAt("MusicVolume").SetValue(0.2f);
    SliderAt("SoundEffectsVolume").SetValue(0.45f);
    // One step to the right from JumpOnBoth wraps round to the first layout.
    Press("Canvas/ControlsRight");  // JumpOnRight
    ToggleAt("GameServicesToggle").SetIsOn(true);
    ToggleAt("ReducedFlashingToggle").SetIsOn(true);
    ToggleAt("FullscreenToggle").SetIsOn(true);
    Press("Canvas/LeftKey");
    Key(SDL_SCANCODE_A);
    Press("Canvas/PauseKey");
    Key(SDL_SCANCODE_P);
    // Leaving the scene is what writes the record; a restart from within it would lose changes
    // held only in memory.
    Press("Canvas/Back");
    Frame({});
    ASSERT_EQ(engine::Runtime::Get().activeSceneName(), "MainMenuScene");

    Restart();
    // Checked before the settings scene is opened, so these values and the state of the outputs
    // come from the start of the game and not from that scene's handlers.
    EXPECT_EQ(settings().difficultyMode, DifficultyMode::Easy);
    EXPECT_FALSE(settings().playMusic);
    EXPECT_FALSE(settings().playSoundEffects);
    EXPECT_FLOAT_EQ(settings().musicVolume, 0.2f);
    EXPECT_FLOAT_EQ(settings().soundEffectsVolume, 0.45f);
    EXPECT_EQ(settings().controlsType, ControlsType::JumpOnRight);
    EXPECT_TRUE(settings().optedInGameServicesCloud());
    EXPECT_TRUE(GamePreferences::reducedFlashing());
    EXPECT_TRUE(GamePreferences::fullscreen());
    EXPECT_EQ(KeyBindings::Scancode(HeroKey::Left), SDL_SCANCODE_A);
    EXPECT_EQ(KeyBindings::Scancode(HeroKey::Escape), SDL_SCANCODE_P);
    EXPECT_FALSE(music().isPlaying());
    EXPECT_FLOAT_EQ(effects().volume(), 0.45f);

    // Now the other direction: the new scene's controls begin with the scene's own values and have
    // to take over the loaded ones.
    OpenSettings();
    EXPECT_EQ(Control<engine::Button>("EasyMode").normalColor, Globals::SelectedButtonColor);
    EXPECT_EQ(Control<engine::Button>("NormalMode").normalColor, Globals::UnselectedButtonColor);
    EXPECT_FALSE(ToggleAt("MusicToggle").isOn);
    EXPECT_FALSE(ToggleAt("SoundEffectsToggle").isOn);
    EXPECT_FLOAT_EQ(SliderAt("MusicVolume").value, 0.2f);
    EXPECT_FLOAT_EQ(SliderAt("SoundEffectsVolume").value, 0.45f);
    EXPECT_TRUE(OnCanvas("ControlsPicture/JumpOnRight"));
    EXPECT_TRUE(ToggleAt("GameServicesToggle").isOn);
    EXPECT_TRUE(ToggleAt("ReducedFlashingToggle").isOn);
    EXPECT_TRUE(ToggleAt("FullscreenToggle").isOn);
    EXPECT_EQ(KeyText("Left"), "A");
    EXPECT_EQ(KeyText("Pause"), "P");
}

}  // namespace

namespace {

// A volume whose sound is off looks greyed, fill and handle too, and a press
// or drag on it moves nothing; switched on again it works and looks it.
TEST_F(SettingsSceneTest, AVolumeWhoseSoundIsOffLooksAndActsDisabled) {
    Boot();
    OpenSettings();
    struct Case {
        const char *toggle, *slider;
    };
    for (Case c : {Case{"SoundEffectsToggle", "SoundEffectsVolume"}, Case{"MusicToggle", "MusicVolume"}}) {
        SCOPED_TRACE(c.slider);
        engine::Slider& slider = SliderAt(c.slider);
        EXPECT_TRUE(slider.IsInteractable());
        ToggleAt(c.toggle).SetIsOn(false);
        EXPECT_FALSE(slider.IsInteractable());
        // Fill and handle are separate graphics, so each has to take on the faded colour. An alpha
        // below 0.75 counts as greyed, and exactly 1 is expected once the sound is on again.
        for (auto* part : {slider.fillRect.get(), slider.handleRect.get()})
            EXPECT_LT(part->GetComponent<engine::Graphic>()->drawColor().a, 0.75f);
        const float before = slider.value;
        engine::Rect r = engine::LayoutScreenRect(slider.gameObject());
        // Clicks a fifth of the way along: on a slider 200 wide that is 40 from its left edge. The
        // same click moves the value to about 0.2 once the sound is on, which shows that the spot
        // was right and the switch made the difference.
        Click({r.x + r.w * 0.2f, r.y + r.h / 2});
        EXPECT_EQ(slider.value, before);
        ToggleAt(c.toggle).SetIsOn(true);
        EXPECT_TRUE(slider.IsInteractable());
        EXPECT_EQ(slider.handleRect->GetComponent<engine::Graphic>()->drawColor().a, 1.0f);
        Click({r.x + r.w * 0.2f, r.y + r.h / 2});
        EXPECT_NEAR(slider.value, 0.2f, 0.05f);
    }
}

// The tick follows the window: F11 (or the window manager, or the page)
// switches full screen while the scene is open.
TEST_F(SettingsSceneTest, TheFullscreenTickFollowsTheWindowsRealState) {
    // Stands for the window's state. The test writes it directly, since F11 changes the window
    // without going through the toggle.
    bool full = false;
    // Both functions hold a reference to the local full, so they are taken out again at the end of
    // the test, before it goes out of scope.
    engine::Screen::InstallFullScreenSwitch([&](bool on) { full = on; return true; }, [&] { return full; });
    Boot();
    OpenSettings();
    EXPECT_FALSE(ToggleAt("FullscreenToggle").isOn);
    full = true;  // F11
    // The tick is brought up to date during the frame, not by the change itself.
    Frame({});
    EXPECT_TRUE(ToggleAt("FullscreenToggle").isOn);
    full = false;
    Frame({});
    EXPECT_FALSE(ToggleAt("FullscreenToggle").isOn);
    engine::Screen::InstallFullScreenSwitch(nullptr, nullptr);
}

// With touch in use and no key ever pressed, the keys section is hidden; a
// key brings it back. The on-screen buttons' choice cycles and is kept.
TEST_F(SettingsSceneTest, TheKeysShowOnlyWithAKeyboardAndTheOnScreenButtonsChoiceCycles) {
    Boot();
    OpenSettings();
    EXPECT_TRUE(OnCanvas("KeysTitle"));
    EXPECT_TRUE(OnCanvas("JumpKey"));
    // Forgets the input so far, so the finger below is the first thing the scene hears of.
    engine::Input::Reset();
    // SDL gives finger positions as fractions of the window: this one is half way across and a
    // twentieth down, and is lifted at the same place.
    Frame({testsupport::FingerEvent(SDL_FINGERDOWN, 1, 0.5f, 0.05f)});
    Frame({testsupport::FingerEvent(SDL_FINGERUP, 1, 0.5f, 0.05f)});
    for (const char* part : {"KeysTitle", "LeftKey", "JumpAction", "PauseKey", "ResetKeys"}) EXPECT_FALSE(OnCanvas(part)) << part;
    // Hiding stops at the keys section; the other settings stay in view.
    EXPECT_TRUE(OnCanvas("MusicToggle"));
    Key(SDL_SCANCODE_TAB);
    EXPECT_TRUE(OnCanvas("KeysTitle"));
    EXPECT_TRUE(OnCanvas("ResetKeys"));

    auto label = [this] { return Control<engine::Text>("OnScreenButtons/Label").text; };
    EXPECT_EQ(label(), "SHOW THEM\nWHEN TOUCHED");
    // From Automatic, three presses go through Always and Never and back again, so each step and
    // the wrap are covered.
    for (auto [mode, text] : {std::pair{OnScreenControls::Always, "SHOW THEM\nALWAYS"},
                              std::pair{OnScreenControls::Never, "SHOW THEM\nNEVER"},
                              std::pair{OnScreenControls::Automatic, "SHOW THEM\nWHEN TOUCHED"}}) {
        Press("Canvas/OnScreenButtons");
        EXPECT_EQ(label(), text);
        EXPECT_EQ(OnScreenControls::mode(), mode);
        // GetInt gives -1 when nothing is stored, so a choice that was not written is not mistaken
        // for one that was.
        EXPECT_EQ(engine::Preferences::GetInt(OnScreenControls::ModeKey, -1), static_cast<int>(mode));
    }
}

}  // namespace
