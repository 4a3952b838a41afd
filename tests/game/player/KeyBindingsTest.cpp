// The player's own desktop keys: they steer the hero in both readings, are
// kept in the preferences across a restart, and never serve two actions.
#include <gtest/gtest.h>

#include "HeroWorld.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Preferences.h"
#include "foundation/Globals.h"
#include "player/InputManager.h"
#include "player/KeyBindings.h"
#include "support/EngineFixture.h"
#include "support/SdlEvents.h"

namespace {

// Fixture for the rebinding tests. A test binds a key through the static KeyBindings, feeds SDL
// key events into engine::Input with Hold, then reads the result through DeviceInputSource, either
// directly or by way of InputManager and the hero. Input state and the keyboard switch are global,
// so both are put back around each test; otherwise a key still down at the end of one test would
// be held in the next.
class KeyBindingsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Input::Reset();
    }
    void TearDown() override {
        Globals::ForceKeyboardInput = false;
        engine::Input::Reset();
        EngineTest::TearDown();
    }
    // Starts a frame before delivering the event, so the press or release belongs to the current
    // frame when this returns. KeyPressed and KeyReleased have to be asked before the next call,
    // which opens another frame.
    static void Hold(SDL_Scancode k, bool down) {
        engine::Input::NewFrame();
        engine::Input::HandleEvent(testsupport::KeyEvent(k, down));
    }
};

TEST_F(KeyBindingsTest, AReboundKeyMovesTheHeroInBothReadingsAndTheOldOneNoLonger) {
    ASSERT_TRUE(KeyBindings::Bind(HeroKey::Left, SDL_SCANCODE_A));
    // The binding is made once, outside the loop, and has to outlast the runtime and input resets
    // of both passes.
    for (bool keyboard : {true, false}) {
        SCOPED_TRACE(keyboard ? "keyboard reading" : "control reading");
        engine::Runtime::Get().Reset();
        engine::Input::Reset();
        Globals::ForceKeyboardInput = keyboard;
        engine::Physics2D::ReloadSettings();
        heroworld::Floor(0);
        PlayerController* pc = heroworld::MakeHero({0, 0});
        InputManager im(std::make_shared<DeviceInputSource>());
        engine::Time::timeScale = 1;
        engine::Time::deltaTime = 1.0f / 60;

        Hold(SDL_SCANCODE_LEFT, true);
        im.GetCurrentInputs();
        EXPECT_FALSE(im.inputValues.leftInput) << "the arrow no longer runs left";
        // Let go again, so that the run measured below comes from A alone.
        Hold(SDL_SCANCODE_LEFT, false);

        Hold(SDL_SCANCODE_A, true);
        const float x0 = pc->transform()->position().x;
        for (int f = 0; f < 30; ++f) {
            // No event arrives in these frames: A counts as held until its release is delivered,
            // and the left input must stay set throughout.
            engine::Input::NewFrame();
            im.GetCurrentInputs();
            EXPECT_TRUE(im.inputValues.leftInput);
            pc->Run(im.inputValues);
        }
        // Thirty frames are half a second, about 5 units at the default run speed of 10, so a
        // limit of 1 unit leaves ample room for speeding up.
        EXPECT_LT(pc->transform()->position().x, x0 - 1.0f);
        Hold(SDL_SCANCODE_A, false);
    }
}

TEST_F(KeyBindingsTest, TheLevelsPauseKeyFollowsTheChoice) {
    ASSERT_TRUE(KeyBindings::Bind(HeroKey::Escape, SDL_SCANCODE_P));
    DeviceInputSource source;
    Hold(SDL_SCANCODE_ESCAPE, true);
    Hold(SDL_SCANCODE_ESCAPE, false);
    // Asked in the very frame Escape went up, the one moment at which a key still bound to the
    // action would show as released.
    EXPECT_FALSE(source.KeyReleased(HeroKey::Escape));
    Hold(SDL_SCANCODE_P, true);
    EXPECT_TRUE(source.KeyPressed(HeroKey::Escape));
    Hold(SDL_SCANCODE_P, false);
    EXPECT_TRUE(source.KeyReleased(HeroKey::Escape));
}

TEST_F(KeyBindingsTest, TheKeysSurviveARestartAndADamagedFileFallsBackToTheDefaults) {
    ASSERT_TRUE(KeyBindings::Bind(HeroKey::Space, SDL_SCANCODE_W));
    ASSERT_TRUE(KeyBindings::Bind(HeroKey::Escape, SDL_SCANCODE_P));
    // Stands in for the restart: the bindings must come back from the stored preferences.
    engine::Preferences::Reload();
    EXPECT_EQ(KeyBindings::Scancode(HeroKey::Space), SDL_SCANCODE_W);
    EXPECT_EQ(KeyBindings::Scancode(HeroKey::Escape), SDL_SCANCODE_P);
    EXPECT_EQ(KeyBindings::Scancode(HeroKey::Left), SDL_SCANCODE_LEFT);

    // Written by hand: a key out of range, and one key for two actions.
    engine::Preferences::SetInt("KeyUp", 100000);
    // W already belongs to Space, so Down loses it and gets its default. Each bad entry falls back
    // by itself: Up and Down return to the arrows while the valid W for Space is kept.
    engine::Preferences::SetInt("KeyDown", SDL_SCANCODE_W);
    engine::Preferences::Reload();
    EXPECT_EQ(KeyBindings::Scancode(HeroKey::Up), SDL_SCANCODE_UP);
    EXPECT_EQ(KeyBindings::Scancode(HeroKey::Space), SDL_SCANCODE_W) << "the earlier action keeps the key";
    EXPECT_EQ(KeyBindings::Scancode(HeroKey::Down), SDL_SCANCODE_DOWN);

    KeyBindings::ResetToDefaults();
    for (HeroKey a : KeyBindings::kActions) EXPECT_EQ(KeyBindings::Scancode(a), KeyBindings::DefaultScancode(a));
}

// The cases run in order on the same bindings. Refused are another action's key, F11, R, the two
// values just outside the valid scancodes, and a new key for the R action. Binding an action to
// the key it already has succeeds.
TEST_F(KeyBindingsTest, AKeyServesOneActionAndTheGamesOwnKeysAreRefused) {
    struct Case {
        HeroKey action;
        // An int, not an SDL_Scancode, because Bind is also tried with a value past the end of the
        // enum.
        int key;
        // Whether Bind accepts the key, not whether the key is in use.
        bool taken;
    };
    for (Case c : {Case{HeroKey::Right, SDL_SCANCODE_LEFT, false}, Case{HeroKey::Right, SDL_SCANCODE_F11, false},
                   Case{HeroKey::Right, SDL_SCANCODE_R, false}, Case{HeroKey::Right, SDL_SCANCODE_UNKNOWN, false},
                   Case{HeroKey::Right, SDL_NUM_SCANCODES, false}, Case{HeroKey::R, SDL_SCANCODE_T, false},
                   Case{HeroKey::Right, SDL_SCANCODE_RIGHT, true}, Case{HeroKey::Right, SDL_SCANCODE_D, true}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(KeyBindings::Bind(c.action, c.key), c.taken);
    }
    EXPECT_EQ(KeyBindings::Scancode(HeroKey::Right), SDL_SCANCODE_D);
    EXPECT_EQ(KeyBindings::ActionOf(SDL_SCANCODE_D), HeroKey::Right);
    // Count is the answer for a key without an action: moving Right to D has freed its arrow.
    EXPECT_EQ(KeyBindings::ActionOf(SDL_SCANCODE_RIGHT), HeroKey::Count);
    // The shoulder button maps to whichever key Right has now, so rebinding carries the gamepad
    // along.
    EXPECT_EQ(engine::Input::GamepadKey(engine::GamepadButton::RightShoulder), SDL_SCANCODE_D);
}

}  // namespace
