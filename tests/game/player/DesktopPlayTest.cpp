// A level on the desktop, through the window's own event pump: losing the
// focus pauses it, minimising mutes it, and a gamepad plugged in mid-level
// steers the hero on the next frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlBackend.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "level/LevelInfo.h"
#include "player/GamepadHelp.h"
#include "player/PlayerController.h"
#include "progress/SettingsInfo.h"
#include "support/EngineFixture.h"
#include "support/SdlEvents.h"
#include "support/VirtualPad.h"
#include "ui/PauseMenu.h"
#include "support/LevelStart.h"

namespace {

class DesktopPlay : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Input::Reset();
        engine::CommandLine::Clear();
        Globals::ForceKeyboardInput = false;
        GameManager::ResetStatics();
    }
    void TearDown() override {
        engine::Input::Reset();
        engine::AudioSystem::SetMuted(false);
        GameManager::ResetStatics();
        EngineTest::TearDown();
    }
    // Level 1 as the level menu starts it, in a window.
    PlayerController* StartLevel() {
        GameData& gd = GameManager::EnsureGameData();
        gd.settingsInfo->showTutorial = false;
        gd.levelInfo->PrepareNewLevel(gd.buildingNumber, 1);
        if (!engine::Runtime::Get().LoadSceneNow("LevelScene")) return nullptr;
        testsupport::CloseHelpWindow();
        for (int i = 0; i < 10; ++i) Frame({});
        auto* hero = engine::GameObject::FindWithTag("Player");
        return hero ? hero->GetComponent<PlayerController>() : nullptr;
    }
    // One frame: the desktop's events through the backend, then the game.
    void Frame(std::initializer_list<Uint8> windowEvents) {
        for (Uint8 what : windowEvents) {
            SDL_Event e = testsupport::WindowEvent(what);
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
        ASSERT_TRUE(backend.PumpEvents());
        engine::Runtime::Get().Tick(1.0f / 60);
    }
    engine::SdlBackend backend{engine::SdlBackend::Mode::Window, 320, 180};
};

TEST_F(DesktopPlay, LosingTheFocusPausesTheLevelAndMinimisingMutesItUntilRestored) {
    ASSERT_TRUE(backend.ok()) << backend.error();
    // Opening the window is no trip to the background: the level runs.
    ASSERT_NE(StartLevel(), nullptr);
    ASSERT_FALSE(PauseMenu::isGamePaused);

    Frame({SDL_WINDOWEVENT_FOCUS_LOST});
    EXPECT_TRUE(PauseMenu::isGamePaused);
    EXPECT_EQ(engine::Time::timeScale, 0);
    EXPECT_FALSE(engine::AudioSystem::muted());
    // Coming back does not resume: the player does, from the pause panel.
    Frame({SDL_WINDOWEVENT_FOCUS_GAINED});
    EXPECT_TRUE(PauseMenu::isGamePaused);

    Frame({SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED});
    EXPECT_TRUE(engine::AudioSystem::muted());
    EXPECT_TRUE(PauseMenu::isGamePaused);
    Frame({SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED});
    EXPECT_FALSE(engine::AudioSystem::muted());
    EXPECT_TRUE(PauseMenu::isGamePaused);
    EXPECT_EQ(engine::Time::timeScale, 0);
}

TEST_F(DesktopPlay, AGamepadPluggedInDuringTheLevelSteersTheHeroAtOnce) {
    ASSERT_TRUE(backend.ok()) << backend.error();
    PlayerController* pc = StartLevel();
    ASSERT_NE(pc, nullptr);
    ASSERT_EQ(engine::Input::controllerCount(), 0);
    // SDL passes pads only to a focused window, and the test's window (the
    // dummy video driver's) never has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    {
        testsupport::VirtualPad pad;
        ASSERT_GE(pad.deviceIndex, 0) << SDL_GetError();
        Frame({});  // the frame it is plugged in
        EXPECT_EQ(engine::Input::controllerCount(), 1);
        pad.Set(SDL_CONTROLLER_BUTTON_A, true);
        Frame({});
        EXPECT_TRUE(engine::Input::IsHeld(engine::GamepadButton::A));
        EXPECT_EQ(pc->movementData.movementState, MovementState::JUMPING);
        pad.Set(SDL_CONTROLLER_BUTTON_A, false);
        for (int i = 0; i < 60; ++i) Frame({});
        ASSERT_EQ(pc->movementData.movementState, MovementState::IDLE);

        const float x = pc->transform()->position().x;
        pad.Set(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
        for (int i = 0; i < 10; ++i) Frame({});
        EXPECT_GT(pc->transform()->position().x, x + 0.5f);
        pad.Set(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
        Frame({});
    }
    Frame({});
    EXPECT_EQ(engine::Input::controllerCount(), 0);
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}

TEST_F(DesktopPlay, TheHelpNamesTheButtonsAsThePlayersPadPrintsThem) {
    ASSERT_TRUE(backend.ok()) << backend.error();
    // Without a pad, and with one SDL knows no type of: the Xbox names.
    EXPECT_EQ(GamepadHelp::Text(), "LB / RB: run left / right\nA: jump\nStart: pause and resume");
    {
        testsupport::VirtualPad pad;
        Frame({});
        ASSERT_EQ(engine::Input::controllerCount(), 1);
        EXPECT_EQ(GamepadHelp::Text(), "LB / RB: run left / right\nA: jump\nStart: pause and resume");
    }
    struct Case {
        SDL_GameControllerType type;
        const char *left, *jump, *pause;
    };
    for (Case c : {Case{SDL_CONTROLLER_TYPE_XBOXONE, "LB", "A", "Menu"}, Case{SDL_CONTROLLER_TYPE_PS4, "L1", "Cross", "Options"},
                   Case{SDL_CONTROLLER_TYPE_PS3, "L1", "Cross", "Start"},
                   Case{SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO, "L", "A", "+"}}) {
        SCOPED_TRACE(c.type);
        EXPECT_STREQ(engine::GamepadButtonLabel(engine::GamepadButton::LeftShoulder, c.type), c.left);
        EXPECT_STREQ(engine::GamepadButtonLabel(engine::GamepadButton::A, c.type), c.jump);
        EXPECT_STREQ(engine::GamepadButtonLabel(engine::GamepadButton::Start, c.type), c.pause);
    }
    EXPECT_STREQ(engine::GamepadButtonLabel(engine::GamepadButton::Count, SDL_CONTROLLER_TYPE_PS4), "None");
}

}  // namespace
