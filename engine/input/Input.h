#pragma once
#include <SDL_scancode.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

union SDL_Event;

namespace engine {

// Keys by SDL scancode (layout independent), so Key::Left is the arrow key
// wherever the keyboard puts it.
enum class Key : int {
    Unknown = SDL_SCANCODE_UNKNOWN,
    Left = SDL_SCANCODE_LEFT,
    Right = SDL_SCANCODE_RIGHT,
    Up = SDL_SCANCODE_UP,
    Down = SDL_SCANCODE_DOWN,
    Space = SDL_SCANCODE_SPACE,
    Return = SDL_SCANCODE_RETURN,
    Escape = SDL_SCANCODE_ESCAPE,
    Backspace = SDL_SCANCODE_BACKSPACE,
    Tab = SDL_SCANCODE_TAB,
    LeftShift = SDL_SCANCODE_LSHIFT,
    LeftCtrl = SDL_SCANCODE_LCTRL,
    A = SDL_SCANCODE_A, D = SDL_SCANCODE_D, P = SDL_SCANCODE_P, R = SDL_SCANCODE_R, S = SDL_SCANCODE_S, W = SDL_SCANCODE_W,
    Num1 = SDL_SCANCODE_1, Num2 = SDL_SCANCODE_2, Num3 = SDL_SCANCODE_3, Num4 = SDL_SCANCODE_4,
    Delete = SDL_SCANCODE_DELETE,
    F1 = SDL_SCANCODE_F1, F2 = SDL_SCANCODE_F2, F3 = SDL_SCANCODE_F3, F11 = SDL_SCANCODE_F11, F12 = SDL_SCANCODE_F12,
};

// Buttons of the virtual gamepad, named like SDL's game controller buttons.
enum class GamepadButton : int {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, Count
};

// One mouse or one finger, in screen pixels (origin top left, y down).
struct Pointer {
    static constexpr int64_t kMouse = -1;
    int64_t id = kMouse;         // kMouse, or the finger's id within its touch device
    Vec2 position;
    bool down = false;           // held now
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
};

// Keyboard, pointer and gamepad state. The platform backend calls NewFrame()
// once per frame before it feeds the frame's events through HandleEvent().
// "This frame" means since the last NewFrame().
class Input {
public:
    static void NewFrame();
    static void HandleEvent(const SDL_Event& e);
    // Forgets every key, pointer, controller and touch zone (tests, restarts).
    static void Reset();
    static int frame();  // NewFrame() calls so far

    // ---- keyboard ----
    static bool GetKey(Key k) { return GetKey(static_cast<int>(k)); }
    static bool GetKeyDown(Key k) { return GetKeyDown(static_cast<int>(k)); }
    static bool GetKeyUp(Key k) { return GetKeyUp(static_cast<int>(k)); }
    static bool GetKey(int scancode);      // held
    static bool GetKeyDown(int scancode);  // went down this frame
    static bool GetKeyUp(int scancode);    // went up this frame
    // Whether the keyboard feeds the virtual gamepad (arrows -> shoulders, space -> A).
    static void SetKeyboardFeedsGamepad(bool on);
    // The key that feeds a button of the virtual gamepad (the player's own
    // keys); SDL_SCANCODE_UNKNOWN feeds it from none. Reset() restores the
    // arrows and space.
    static void SetGamepadKey(GamepadButton b, int scancode);
    static int GamepadKey(GamepadButton b);
    static bool keyboardFeedsGamepad();
    // The text typed this frame (UTF-8, as the keyboard layout and input
    // method make it), for text fields.
    static const std::string& TextThisFrame();

    // ---- pointers ----
    // The mouse while its left button is held and every finger on the
    // screen; released ones stay for the frame of their release. Touches
    // come only as fingers (SDL's mouse events made from touches are
    // ignored), so nothing counts twice.
    static const std::vector<Pointer>& Pointers();
    static const Pointer* FindPointer(int64_t id);
    static Vec2 mousePosition();
    // Screen size in pixels, for fingers (SDL reports them 0..1) and for the
    // mouse when the drawing size differs from the window size (high DPI).
    // Canvases set it from the renderer each frame.
    static void SetScreenSize(int w, int h);
    static Vec2 screenSize();
    // Screen pixels to the point (the CSS pixel in the browser): 2 on a
    // dense display. The platform sets it each frame; 1 off screen.
    static void SetPixelsPerPoint(float ratio);
    static float pixelsPerPoint();

    // ---- the virtual gamepad of player one ----
    static bool IsHeld(GamepadButton b);
    static bool WasPressed(GamepadButton b);   // held now, not at the frame's start
    static bool WasReleased(GamepadButton b);  // held at the frame's start, not now
    // Opened SDL game controllers (hot-plugged through the controller events).
    static int controllerCount();
    // The type of the controller that joined last (its button labels), or
    // SDL_CONTROLLER_TYPE_UNKNOWN without one.
    static int controllerType();

    // ---- what the player uses ----
    // The kind of the last press: a finger, the mouse, a key or a gamepad
    // button. Screens pick their words and on-screen buttons by it.
    enum class Kind { None, Touch, Mouse, Keyboard, Gamepad };
    static Kind lastKind();
    // A finger has pressed since the last key or gamepad button (a mouse
    // changes nothing): the on-screen buttons and touch words are wanted.
    static bool touchInUse();
    // Whether any key has gone down since the start (a keyboard exists).
    static bool keyboardUsed();
    // The device is held in the hand (a phone, a tablet): set by the
    // platform; the desktop keeps the default false.
    static void SetHandheld(bool handheld);
    static bool handheld();
    // For a device known to be touched before its first touch (a phone's page).
    static void SetTouchInUse(bool on);

    // ---- the window, as its events left it ----
    static bool focused();
    static bool minimized();
    // The page lays a notice over the game (the phone held upright): an
    // application pause like minimising, and its end a return.
    static void SetCovered(bool covered);
    static bool covered();

    // On-screen controls: a zone holds its button while any pointer that is
    // down lies inside it. The test runs on every query, so a zone follows
    // its layout without any frame delay. Returns an id for RemoveTouchZone.
    using ZoneTest = std::function<bool(Vec2 screenPoint)>;
    static int AddTouchZone(GamepadButton b, ZoneTest contains);
    static void RemoveTouchZone(int id);
    // Whether some pointer that is down lies in the zone.
    static bool IsZonePressed(int id);
};

const char* GamepadButtonName(GamepadButton b);
// What is printed on that button of a pad of this SDL_GameControllerType,
// for help texts: "A" or "Cross", "RB", "R1" or "R", "Start", "Options",
// "Menu" or "+". Unknown pads get the Xbox names most pads copy.
const char* GamepadButtonLabel(GamepadButton b, int controllerType);

}  // namespace engine
