/*
 * Hands SDL events, built by hand or pumped from a virtual controller, to the static Input class
 * and checks what it reports for keys, gamepad buttons, pointers, application focus and touch use.
 * A step starts with Input::NewFrame, which drops the edges of the frame before, then feeds the
 * events, then queries; the few calls that act outside a frame are checked straight after they are
 * made. State carries from step to step within a test, so the steps depend on their order.
 * Component callbacks are recorded by a small probe that keeps them in the order they arrive.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "support/EngineFixture.h"
#include "support/SdlEvents.h"
#include "support/VirtualPad.h"

using namespace engine;
using namespace testsupport;

namespace {

class InputTest : public EngineTest {
protected:
    // One frame of the backend: a new input frame, then its events.
    void Frame(std::initializer_list<SDL_Event> events) {
        // NewFrame has to come first: it ends the down and up edges, so after the events it would
        // wipe out the ones they had just set.
        Input::NewFrame();
        for (const SDL_Event& e : events) Input::HandleEvent(e);
    }
};

struct KeyState {
    bool held, down, up;
    // Memberwise comparison lets one EXPECT_EQ check all three flags together.
    bool operator==(const KeyState&) const = default;
};
// gtest finds this operator through the type's namespace and uses it to print both states when a
// comparison fails.
std::ostream& operator<<(std::ostream& os, const KeyState& k) {
    return os << "{held " << k.held << ", down " << k.down << ", up " << k.up << "}";
}
KeyState SpaceState() { return {Input::GetKey(Key::Space), Input::GetKeyDown(Key::Space), Input::GetKeyUp(Key::Space)}; }

}  // namespace

TEST_F(InputTest, KeyEdgesLastOneFrameAndHeldLastsUntilRelease) {
    struct Step {
        const char* what;
        std::vector<SDL_Event> events;
        KeyState expect;
    };
    // The rows run in order against one Input, so each starts from the state the row before left.
    // The auto-repeat row, for example, only means something because Space is still held from the
    // press two rows earlier. The tap row expects down and up together with held false: a press
    // shorter than a frame still shows its edges.
    const std::vector<Step> steps = {
        {"idle", {}, {false, false, false}},
        {"press", {KeyEvent(SDL_SCANCODE_SPACE, true)}, {true, true, false}},
        {"still held, no event", {}, {true, false, false}},
        {"auto-repeat is no new press", {KeyEvent(SDL_SCANCODE_SPACE, true, true)}, {true, false, false}},
        {"release", {KeyEvent(SDL_SCANCODE_SPACE, false)}, {false, false, true}},
        {"after release", {}, {false, false, false}},
        {"tap within one frame", {KeyEvent(SDL_SCANCODE_SPACE, true), KeyEvent(SDL_SCANCODE_SPACE, false)}, {false, true, true}},
        {"after the tap", {}, {false, false, false}},
        {"a release without a press", {KeyEvent(SDL_SCANCODE_SPACE, false)}, {false, false, false}},
    };
    for (const Step& s : steps) {
        // Written out because the Frame helper takes an initializer_list, while a step keeps its
        // events in a vector.
        Input::NewFrame();
        for (const SDL_Event& e : s.events) Input::HandleEvent(e);
        EXPECT_EQ(SpaceState(), s.expect) << s.what;
    }
    // Other keys are untouched, and scancodes out of range read as not held.
    EXPECT_FALSE(Input::GetKey(Key::Left));
    // These two lie on either side of the valid indices, which run from 0 to SDL_NUM_SCANCODES -
    // 1.
    EXPECT_FALSE(Input::GetKey(-5));
    EXPECT_FALSE(Input::GetKeyDown(SDL_NUM_SCANCODES + 3));
}

TEST_F(InputTest, KeyboardFeedsTheVirtualGamepadOnDesktop) {
    struct Case {
        SDL_Scancode key;
        GamepadButton button;
    };
    // Each case plays four frames: press, hold, release, idle. It ends with its key up, so the
    // next case starts with nothing held.
    for (Case c : {Case{SDL_SCANCODE_LEFT, GamepadButton::LeftShoulder}, Case{SDL_SCANCODE_RIGHT, GamepadButton::RightShoulder},
                   Case{SDL_SCANCODE_SPACE, GamepadButton::A}}) {
        SCOPED_TRACE(GamepadButtonName(c.button));
        Frame({KeyEvent(c.key, true)});
        EXPECT_TRUE(Input::IsHeld(c.button));
        EXPECT_TRUE(Input::WasPressed(c.button));
        Frame({});
        EXPECT_TRUE(Input::IsHeld(c.button));
        EXPECT_FALSE(Input::WasPressed(c.button));
        Frame({KeyEvent(c.key, false)});
        EXPECT_FALSE(Input::IsHeld(c.button));
        EXPECT_TRUE(Input::WasReleased(c.button));
        Frame({});
        EXPECT_FALSE(Input::WasReleased(c.button));
    }
    // Up is not a gamepad button here; switched off, the keyboard feeds nothing.
    Frame({KeyEvent(SDL_SCANCODE_UP, true), KeyEvent(SDL_SCANCODE_SPACE, true)});
    EXPECT_FALSE(Input::IsHeld(GamepadButton::DpadUp));
    // The switch takes effect without a new frame: Space is still down, yet A reads as not held at
    // the very next query, while GetKey goes on reporting the key itself.
    Input::SetKeyboardFeedsGamepad(false);
    EXPECT_FALSE(Input::IsHeld(GamepadButton::A));
    EXPECT_TRUE(Input::GetKey(Key::Space));
}

TEST_F(InputTest, PointersTrackTheMouseAndEveryFingerInScreenPixels) {
    // Finger events carry fractions of the screen, so this size decides where they land: 0.5, 0.5
    // becomes 500, 250 and 0.1, 0.2 becomes 100, 100. The mouse position comes through unchanged
    // here.
    Input::SetScreenSize(1000, 500);
    Frame({MouseButtonEvent(true, 10, 20), FingerEvent(SDL_FINGERDOWN, 7, 0.5f, 0.5f), FingerEvent(SDL_FINGERDOWN, 9, 0.1f, 0.2f)});
    ASSERT_EQ(Input::Pointers().size(), 3u);
    const Pointer* mouse = Input::FindPointer(Pointer::kMouse);
    const Pointer* f7 = Input::FindPointer(7);
    const Pointer* f9 = Input::FindPointer(9);
    // Stops the test before a missing pointer is dereferenced below.
    ASSERT_TRUE(mouse && f7 && f9);
    EXPECT_EQ(mouse->position, Vec2(10, 20));
    EXPECT_EQ(f7->position, Vec2(500, 250));
    EXPECT_EQ(f9->position, Vec2(100, 100));
    EXPECT_TRUE(f7->down && f7->pressedThisFrame);

    Frame({FingerEvent(SDL_FINGERMOTION, 7, 0.6f, 0.5f), FingerEvent(SDL_FINGERUP, 9, 0.1f, 0.2f), MouseMotionEvent(30, 40)});
    EXPECT_EQ(Input::FindPointer(7)->position, Vec2(600, 250));
    EXPECT_FALSE(Input::FindPointer(7)->pressedThisFrame);
    EXPECT_EQ(Input::FindPointer(Pointer::kMouse)->position, Vec2(30, 40));
    ASSERT_NE(Input::FindPointer(9), nullptr);  // a released finger stays for the frame of its release
    EXPECT_TRUE(Input::FindPointer(9)->releasedThisFrame);
    EXPECT_FALSE(Input::FindPointer(9)->down);

    Frame({});
    // The new frame removes the finger released in the one before. The mouse and finger 7 are
    // left, which makes two.
    EXPECT_EQ(Input::FindPointer(9), nullptr);
    EXPECT_EQ(Input::Pointers().size(), 2u);

    // Touches SDL turns into mouse events, and other mouse buttons, add no pointer.
    SDL_Event fromTouch = MouseButtonEvent(true, 5, 5);
    // SDL marks the mouse events it makes out of touches with this id; the finger has its own
    // pointer already.
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    Frame({fromTouch, MouseButtonEvent(true, 5, 5, SDL_BUTTON_RIGHT), MouseButtonEvent(false, 1, 1)});
    // The mouse was still held from the first frame, so it is the release at the end that lets it
    // go. Its pointer stays in the list, unlike a released finger's.
    EXPECT_FALSE(Input::FindPointer(Pointer::kMouse)->down);
    EXPECT_EQ(Input::Pointers().size(), 2u);
}

namespace {
// Keeps each callback as a word in order of arrival, so one comparison catches a missing, repeated
// or misplaced call.
struct AppEvents : Component {
    std::vector<std::string> got;
    void OnApplicationFocus(bool f) override { got.push_back(f ? "focus" : "blur"); }
    void OnApplicationPause(bool p) override { got.push_back(p ? "pause" : "resume"); }
};
}  // namespace

TEST_F(InputTest, LosingFocusReleasesEverythingAndReachesComponents) {
    auto* go = NewObject("Listener");
    auto* probe = go->AddComponent<AppEvents>();
    Frame({KeyEvent(SDL_SCANCODE_RIGHT, true), MouseButtonEvent(true, 3, 3)});
    // Proves the button was held, so that the later false can only come from losing the focus.
    ASSERT_TRUE(Input::IsHeld(GamepadButton::RightShoulder));

    // Sent twice on purpose: the list at the end of the test holds a single "blur".
    Frame({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    // The key's release never arrives while the window is away: it must not stay held.
    EXPECT_FALSE(Input::GetKey(Key::Right));
    // The forced release gives a normal up edge, so code that waits for GetKeyUp still sees the
    // key end.
    EXPECT_TRUE(Input::GetKeyUp(Key::Right));
    EXPECT_FALSE(Input::IsHeld(GamepadButton::RightShoulder));
    EXPECT_FALSE(Input::FindPointer(Pointer::kMouse)->down);

    Frame({WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_RESTORED), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
    // The list still starts with the "blur" of the earlier frame; the three events of this frame
    // add the rest in their own order.
    EXPECT_EQ(probe->got, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
}

// The page's notice over the game (a phone held upright) pauses like a
// minimise; the two together pause once and resume once both are gone.
TEST_F(InputTest, ANoticeOverTheGamePausesItLikeMinimising) {
    auto* probe = NewObject("Listener")->AddComponent<AppEvents>();
    Frame({KeyEvent(SDL_SCANCODE_RIGHT, true)});
    // Acts at once, outside any frame: the key is let go and the pause delivered before the call
    // returns.
    Input::SetCovered(true);
    EXPECT_FALSE(Input::GetKey(Key::Right)) << "nothing stays held behind the notice";
    // Covering what is already covered adds no second "pause".
    Input::SetCovered(true);
    Frame({WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_EQ(probe->got, (std::vector<std::string>{"pause"})) << "restored, still covered";
    // Now the other way round: the cover goes first and the minimised window keeps the game paused
    // until it is restored.
    Frame({WindowEvent(SDL_WINDOWEVENT_MINIMIZED)});
    Input::SetCovered(false);
    EXPECT_EQ(probe->got, (std::vector<std::string>{"pause"})) << "uncovered, still minimised";
    Frame({WindowEvent(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_EQ(probe->got, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(InputTest, AHotPluggedControllerFeedsTheVirtualGamepad) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        // The inner block sets the pad's lifetime: leaving it is the unplugging, while SDL still
        // runs and can report the removal.
        testsupport::VirtualPad pad;
        ASSERT_GE(pad.deviceIndex, 0) << SDL_GetError();
        Input::NewFrame();
        PumpIntoInput();
        ASSERT_EQ(Input::controllerCount(), 1);

        struct Case {
            SDL_GameControllerButton sdl;
            GamepadButton button;
        };
        for (Case c : {Case{SDL_CONTROLLER_BUTTON_A, GamepadButton::A}, Case{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, GamepadButton::LeftShoulder},
                       Case{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, GamepadButton::RightShoulder}}) {
            SCOPED_TRACE(GamepadButtonName(c.button));
            // The change reaches Input through PumpIntoInput, so its edge belongs to the frame
            // begun just before the pump.
            pad.Set(c.sdl, true);
            Input::NewFrame();
            PumpIntoInput();
            EXPECT_TRUE(Input::IsHeld(c.button));
            EXPECT_TRUE(Input::WasPressed(c.button));
            pad.Set(c.sdl, false);
            Input::NewFrame();
            PumpIntoInput();
            EXPECT_FALSE(Input::IsHeld(c.button));
            EXPECT_TRUE(Input::WasReleased(c.button));
        }
        // Unplugged while held: the button lets go.
        pad.Set(SDL_CONTROLLER_BUTTON_A, true);
        Input::NewFrame();
        PumpIntoInput();
        ASSERT_TRUE(Input::IsHeld(GamepadButton::A));
    }
    Input::NewFrame();
    PumpIntoInput();
    EXPECT_EQ(Input::controllerCount(), 0);
    EXPECT_FALSE(Input::IsHeld(GamepadButton::A));
    Input::Reset();
    // SDL counts subsystem starts, so this quit pairs with the init at the top of the test.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

TEST_F(InputTest, TheMouseIsScaledToDrawingPixelsOnAHighDensityScreen) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* w = SDL_CreateWindow("t", 0, 0, 640, 360, SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr) << SDL_GetError();
    Input::SetScreenSize(1280, 720);  // the renderer draws twice as many pixels as the window has points
    SDL_Event down = MouseButtonEvent(true, 100, 50);
    // The window id ties the event to the 640 by 360 window. The mouse is scaled by 1280 / 640 =
    // 2, so 100, 50 becomes 200, 100.
    down.button.windowID = SDL_GetWindowID(w);
    // A finger needs no such factor, being a fraction of the screen: 0.5 * 1280 = 640 and 0.25 *
    // 720 = 180.
    SDL_Event finger = FingerEvent(SDL_FINGERDOWN, 3, 0.5f, 0.25f);
    finger.tfinger.windowID = SDL_GetWindowID(w);
    Frame({down, finger});
    EXPECT_EQ(Input::FindPointer(Pointer::kMouse)->position, Vec2(200, 100));
    EXPECT_EQ(Input::FindPointer(3)->position, Vec2(640, 180));
    SDL_DestroyWindow(w);
    Input::Reset();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Screens choose their words and on-screen buttons by the hands in use: a
// finger turns touch on, a key or a gamepad button turns it off again, the
// mouse leaves it as it was; a key pressed once tells a keyboard exists.
TEST_F(InputTest, TouchIsInUseFromAFingerUntilAKeyOrAGamepadButton) {
    // Zeroed and filled in by hand, so the test needs no controller plugged in.
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    struct Step {
        const char* what;
        std::vector<SDL_Event> events;
        bool touch, keyboard;
    };
    // The rows build on each other: touch goes on and off, while keyboard, once true, stays true
    // through the later finger and gamepad rows.
    const Step steps[] = {
        {"nothing yet", {}, false, false},
        {"a finger", {FingerEvent(SDL_FINGERDOWN, 1, 0.5f, 0.5f), FingerEvent(SDL_FINGERUP, 1, 0.5f, 0.5f)}, true, false},
        {"the mouse", {MouseButtonEvent(true, 10, 10), MouseButtonEvent(false, 10, 10)}, true, false},
        {"a key", {KeyEvent(SDL_SCANCODE_A, true), KeyEvent(SDL_SCANCODE_A, false)}, false, true},
        {"a finger again", {FingerEvent(SDL_FINGERDOWN, 2, 0.2f, 0.8f)}, true, true},
        {"a gamepad button", {pad}, false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Input::NewFrame();
        for (const SDL_Event& e : s.events) Input::HandleEvent(e);
        EXPECT_EQ(Input::touchInUse(), s.touch);
        EXPECT_EQ(Input::keyboardUsed(), s.keyboard);
    }
    // Whether the device is held in the hand outlives a reset of the hands.
    Input::SetHandheld(true);
    Input::Reset();
    EXPECT_TRUE(Input::handheld());
    EXPECT_FALSE(Input::touchInUse());
    // Put back by hand, since Reset leaves this flag alone and it would carry over into later
    // tests.
    Input::SetHandheld(false);
}
