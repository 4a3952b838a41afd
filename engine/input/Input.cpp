/*
 * Turns SDL events into input state that the game polls: keys, typed text, mouse and finger
 * pointers, and gamepad buttons. NewFrame has to run before a frame's events go to HandleEvent,
 * because it records which buttons are held and clears the one-frame edges that the events then
 * set. A gamepad button is worked out afresh at each query from mapped keys, controllers and touch
 * zones. All of it lives in one State reached through S(), without locking, so calls belong on one
 * thread. Changes of focus and visibility go on to Runtime as application events.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// Sizes the per-button arrays and the label table, which are indexed by the button's number; a new
// button needs an entry in both text tables below.
constexpr int kButtons = static_cast<int>(GamepadButton::Count);

// The handle is owned but has no destructor behind it: whoever drops an entry must close it first,
// as CloseController and Reset do. The held flags are a copy kept up to date by button events.
struct Controller {
    SDL_GameController* handle = nullptr;
    std::array<bool, kButtons> held{};
};

// Several zones may serve the same button. A zone with an empty test is never held.
struct Zone {
    int id;
    GamepadButton button;
    Input::ZoneTest contains;
};

// The default values are also the state after Reset, which assigns a fresh State. A new field that
// must outlive a reset has to be saved and put back there.
struct State {
    std::array<bool, SDL_NUM_SCANCODES> held{};
    // Edges that last until the next NewFrame. A key pressed and let go between two NewFrame calls
    // has both down and up set while held is already false.
    std::array<bool, SDL_NUM_SCANCODES> down{};
    std::array<bool, SDL_NUM_SCANCODES> up{};
    bool keyboardFeedsGamepad = true;
    // Scancodes; SDL_SCANCODE_UNKNOWN stands for a button without a key.
    int leftKey = SDL_SCANCODE_LEFT, rightKey = SDL_SCANCODE_RIGHT, aKey = SDL_SCANCODE_SPACE;
    std::vector<Pointer> pointers;
    std::string text;  // typed this frame
    Vec2 mouse;
    // Zero means that no drawing size has been set yet; the coordinate conversions below then fall
    // back.
    Vec2 screen{0, 0};
    float pixelsPerPoint = 1;
    // Keyed by SDL's instance id, not by device index. controllerType relies on the map being
    // sorted.
    std::map<SDL_JoystickID, Controller> controllers;
    std::vector<Zone> zones;
    int nextZone = 1;
    std::array<bool, kButtons> heldAtStart{};
    int frame = 0;
    bool focused = true;
    bool minimized = false;
    bool covered = false;  // a notice of the page lies over the game
    bool controllerInitTried = false;
    Input::Kind lastKind = Input::Kind::None;
    bool keyboardUsed = false;
    bool touchInUse = false;
    bool handheld = false;
};

// Built on the first call, so it is ready even for callers that run during static initialisation.
State& S() {
    static State s;
    return s;
}

int Index(GamepadButton b) { return static_cast<int>(b); }

// Has to pass before Index is used on an array: Count itself and values cast from stray integers
// fail here.
bool ValidButton(GamepadButton b) { return Index(b) >= 0 && Index(b) < kButtons; }

// The buttons handled here must match those in GamepadKeySlot, or a key could be set for a button
// that never reads it.
bool KeyboardHolds(GamepadButton b) {
    State& s = S();
    if (!s.keyboardFeedsGamepad) return false;
    auto held = [&](int key) { return key > SDL_SCANCODE_UNKNOWN && key < SDL_NUM_SCANCODES && s.held[key]; };
    switch (b) {
        case GamepadButton::LeftShoulder: return held(s.leftKey);
        case GamepadButton::RightShoulder: return held(s.rightKey);
        case GamepadButton::A: return held(s.aKey);
        default: return false;
    }
}

// Tests where the pointer is now, not where it went down: a finger sliding into the zone presses
// it and one sliding out releases it, without lifting. The mouse counts as well.
bool ZoneHeld(const Zone& z) {
    for (const Pointer& p : S().pointers)
        if (p.down && z.contains && z.contains(p.position)) return true;
    return false;
}

// One source is enough, so letting go of a key while a controller still holds the same button is
// no release.
bool HeldNow(GamepadButton b) {
    if (!ValidButton(b)) return false;
    State& s = S();
    if (KeyboardHolds(b)) return true;
    for (auto& [id, c] : s.controllers)
        if (c.held[Index(b)]) return true;
    for (const Zone& z : s.zones)
        if (z.button == b && ZoneHeld(z)) return true;
    return false;
}

// The reference points into the vector and is good only until a pointer is added or removed.
Pointer& PointerFor(int64_t id) {
    auto& ps = S().pointers;
    for (Pointer& p : ps)
        if (p.id == id) return p;
    Pointer p;
    p.id = id;
    ps.push_back(p);
    return ps.back();
}

// A pointer lifted earlier in the same frame is reused with its release flag left set, so the
// frame can show both a release and a press.
void Press(int64_t id, Vec2 at) {
    Pointer& p = PointerFor(id);
    p.position = at;
    p.down = true;
    p.pressedThisFrame = true;
}

// Ids without an entry are ignored. A mouse that merely hovers has no pointer; its place is known
// from State::mouse.
void Move(int64_t id, Vec2 at) {
    for (Pointer& p : S().pointers)
        if (p.id == id) p.position = at;
}

// The entry stays in the list until the next NewFrame, so that the game can still see the release
// and where it happened. A release without a press changes nothing.
void Release(int64_t id, Vec2 at, bool setPosition) {
    for (Pointer& p : S().pointers)
        if (p.id == id && p.down) {
            if (setPosition) p.position = at;
            p.down = false;
            p.releasedThisFrame = true;
        }
}

// Window coordinates to drawing pixels: they differ on high-DPI screens.
Vec2 MouseToScreen(Uint32 windowId, int x, int y) {
    State& s = S();
    Vec2 p{static_cast<float>(x), static_cast<float>(y)};
    if (s.screen.x <= 0 || s.screen.y <= 0) return p;
    SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!w) return p;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    if (ww <= 0 || wh <= 0) return p;
    // With a window 800 wide and a drawing 1600 wide, x = 200 becomes 200 * 1600 / 800 = 400. The
    // checks above keep the divisors from being zero.
    return {p.x * s.screen.x / ww, p.y * s.screen.y / wh};
}

// SDL gives finger positions as fractions of the window, so 0.25 on a screen 1600 wide becomes
// 400.
Vec2 FingerToScreen(Uint32 windowId, float nx, float ny) {
    State& s = S();
    Vec2 size = s.screen;
    if (size.x <= 0 || size.y <= 0) {
        // Before the first frame is drawn the window is the best guess.
        int w = 0, h = 0;
        SDL_Window* win = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
        if (!win) win = SDL_GetKeyboardFocus();
        if (win) SDL_GetWindowSize(win, &w, &h);
        // Without a window the size stays zero and the touch lands at the origin.
        size = {static_cast<float>(w), static_cast<float>(h)};
    }
    return {nx * size.x, ny * size.y};
}

// Everything held lets go: a key released while the window was away would
// otherwise stay held forever.
void ReleaseEverything() {
    State& s = S();
    for (int i = 0; i < SDL_NUM_SCANCODES; ++i)
        if (s.held[i]) {
            s.held[i] = false;
            // The up edge is raised too, so code waiting for GetKeyUp sees the forced release like
            // a real one.
            s.up[i] = true;
        }
    for (Pointer& p : s.pointers)
        if (p.down) {
            p.down = false;
            p.releasedThisFrame = true;
        }
}

// Gives -1 for SDL buttons that have no counterpart here; callers must check for it before
// indexing.
int ButtonFromSdl(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return Index(GamepadButton::A);
        case SDL_CONTROLLER_BUTTON_B: return Index(GamepadButton::B);
        case SDL_CONTROLLER_BUTTON_X: return Index(GamepadButton::X);
        case SDL_CONTROLLER_BUTTON_Y: return Index(GamepadButton::Y);
        case SDL_CONTROLLER_BUTTON_BACK: return Index(GamepadButton::Back);
        case SDL_CONTROLLER_BUTTON_GUIDE: return Index(GamepadButton::Guide);
        case SDL_CONTROLLER_BUTTON_START: return Index(GamepadButton::Start);
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return Index(GamepadButton::LeftStick);
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return Index(GamepadButton::RightStick);
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Index(GamepadButton::LeftShoulder);
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Index(GamepadButton::RightShoulder);
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Index(GamepadButton::DpadUp);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Index(GamepadButton::DpadDown);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Index(GamepadButton::DpadLeft);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Index(GamepadButton::DpadRight);
        default: return -1;
    }
}

// SDL announces a new controller by device index but sends its button and removal events with the
// instance id, so the id is looked up here and used as the key.
void OpenController(int deviceIndex) {
    State& s = S();
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || s.controllers.count(id)) return;  // SDL also announces controllers present at start
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
        Log::Warning(std::string("Input: cannot open game controller: ") + SDL_GetError());
        return;
    }
    Controller c;
    c.handle = gc;
    // Starts from the buttons' present state, so one already down when the controller is opened
    // counts as held without waiting for an event.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        int i = ButtonFromSdl(static_cast<Uint8>(b));
        if (i >= 0) c.held[i] = SDL_GameControllerGetButton(gc, static_cast<SDL_GameControllerButton>(b)) != 0;
    }
    s.controllers[id] = c;
    const char* name = SDL_GameControllerName(gc);
    Log::Info(std::string("Input: game controller connected: ") + (name ? name : "unnamed"));
}

void CloseController(SDL_JoystickID id) {
    State& s = S();
    auto it = s.controllers.find(id);
    // A controller that could not be opened was never stored, and its removal ends here.
    if (it == s.controllers.end()) return;
    SDL_GameControllerClose(it->second.handle);
    s.controllers.erase(it);
    Log::Info("Input: game controller disconnected");
}

// Minimised or covered, the game is out of sight: one application pause while
// either lasts, one resume when both are gone.
void SetHidden(bool minimized, bool covered) {
    State& s = S();
    const bool was = s.minimized || s.covered;
    // Stored before the pause is sent, so handlers that ask minimized() or covered() get the new
    // answer.
    s.minimized = minimized;
    s.covered = covered;
    const bool now = minimized || covered;
    if (now) ReleaseEverything();
    // Minimise, cover, restore, uncover: the first sends a pause, the middle two leave the game
    // hidden and send nothing, and the last sends the resume.
    if (now != was) Runtime::Get().SendApplicationPause(now);
}

void WindowEvent(const SDL_WindowEvent& w) {
    State& s = S();
    switch (w.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Runs even when the loss was already known; only the application event is limited to
            // real changes by the focused flag.
            ReleaseEverything();
            if (s.focused) {
                s.focused = false;
                Runtime::Get().SendApplicationFocus(false);
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!s.focused) {
                s.focused = true;
                Runtime::Get().SendApplicationFocus(true);
            }
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        // Each source passes the other's flag on unchanged, so restoring the window does not lift
        // a cover.
        case SDL_WINDOWEVENT_HIDDEN: SetHidden(true, s.covered); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED: SetHidden(false, s.covered); break;
        default: break;
    }
}

}  // namespace

void Input::NewFrame() {
    State& s = S();
    // With a window, controllers should hot-plug whether or not the backend asked for them.
    if (!s.controllerInitTried && SDL_WasInit(SDL_INIT_VIDEO)) {
        // Set before the attempt, so a failure is logged once and not tried again every frame.
        s.controllerInitTried = true;
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            Log::Warning(std::string("Input: no game controller support: ") + SDL_GetError());
    }
    // Must come before the frame's events. If A is up here and its key then goes down,
    // WasPressed(A) is true until the next call takes a new snapshot.
    for (int b = 0; b < kButtons; ++b) s.heldAtStart[b] = HeldNow(static_cast<GamepadButton>(b));
    s.down.fill(false);
    s.up.fill(false);
    s.text.clear();
    // Pointers released during the last frame have been seen by now and go; the others stay with
    // their edges cleared.
    std::erase_if(s.pointers, [](const Pointer& p) { return !p.down; });
    for (Pointer& p : s.pointers) p.pressedThisFrame = p.releasedThisFrame = false;
    ++s.frame;
}

void Input::HandleEvent(const SDL_Event& e) {
    State& s = S();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int sc = e.key.keysym.scancode;
            // Scancode 0 is SDL's unknown key; the range check also protects the arrays.
            if (sc <= 0 || sc >= SDL_NUM_SCANCODES) break;
            if (e.type == SDL_KEYDOWN) {
                s.lastKind = Input::Kind::Keyboard;
                s.keyboardUsed = true;
                s.touchInUse = false;
                if (!s.held[sc]) s.down[sc] = true;  // auto-repeat is not a new press
                s.held[sc] = true;
            } else if (s.held[sc]) {
                // Only a key known to be held gives an up edge: after ReleaseEverything the late
                // key-up event of the same key is ignored.
                s.held[sc] = false;
                s.up[sc] = true;
            }
            break;
        }
        // The size is tested before appending, so an event that arrives at 255 bytes still goes in
        // whole and no multi-byte character is cut.
        case SDL_TEXTINPUT:
            // A frame's text has a bound: a stuck or flooding input method cannot grow it without end.
            if (s.text.size() < 256) s.text += e.text.text;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL can also report a touch as a mouse event; taking both would make two pointers of
            // one finger.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;  // fingers come as fingers
            s.mouse = MouseToScreen(e.button.windowID, e.button.x, e.button.y);
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                Press(Pointer::kMouse, s.mouse);
                s.lastKind = Input::Kind::Mouse;
            }
            else Release(Pointer::kMouse, s.mouse, true);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            s.mouse = MouseToScreen(e.motion.windowID, e.motion.x, e.motion.y);
            Move(Pointer::kMouse, s.mouse);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // the mouse comes as the mouse
            int64_t id = static_cast<int64_t>(e.tfinger.fingerId);
            if (id == Pointer::kMouse) id = INT64_MIN;  // keep clear of the mouse's id
            Vec2 at = FingerToScreen(e.tfinger.windowID, e.tfinger.x, e.tfinger.y);
            if (e.type == SDL_FINGERDOWN) {
                Press(id, at);
                s.lastKind = Input::Kind::Touch;
                s.touchInUse = true;
            }
            else if (e.type == SDL_FINGERUP) Release(id, at, true);
            else Move(id, at);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: CloseController(e.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto it = s.controllers.find(e.cbutton.which);
            int b = ButtonFromSdl(e.cbutton.button);
            // Events from controllers that were not opened, or for buttons without a counterpart,
            // change no held flag.
            if (it != s.controllers.end() && b >= 0) it->second.held[b] = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (e.type == SDL_CONTROLLERBUTTONDOWN) {
                s.lastKind = Input::Kind::Gamepad;
                // A controller button or a key ends touch use; a mouse press leaves it as it was.
                s.touchInUse = false;
            }
            break;
        }
        case SDL_WINDOWEVENT: WindowEvent(e.window); break;
        default: break;
    }
}

void Input::Reset() {
    State& s = S();
    // Handles are closed first, since replacing the state would only drop the map entries. Touch
    // zones go as well and their ids start again at 1, so an id from before the reset must not be
    // used after it.
    for (auto& [id, c] : s.controllers) SDL_GameControllerClose(c.handle);
    int frame = s.frame;
    const bool handheld = s.handheld;  // the device stays what it is
    s = State{};
    s.frame = frame + 1;
    s.handheld = handheld;  // frames keep counting, so nobody mistakes the next one for an old one
}

int Input::frame() { return S().frame; }

// The key queries answer false for scancodes out of range, including the unknown key.
bool Input::GetKey(int sc) { return sc > 0 && sc < SDL_NUM_SCANCODES && S().held[sc]; }
bool Input::GetKeyDown(int sc) { return sc > 0 && sc < SDL_NUM_SCANCODES && S().down[sc]; }
bool Input::GetKeyUp(int sc) { return sc > 0 && sc < SDL_NUM_SCANCODES && S().up[sc]; }
void Input::SetKeyboardFeedsGamepad(bool on) { S().keyboardFeedsGamepad = on; }
bool Input::keyboardFeedsGamepad() { return S().keyboardFeedsGamepad; }
const std::string& Input::TextThisFrame() { return S().text; }

namespace {
int* GamepadKeySlot(GamepadButton b) {
    switch (b) {
        case GamepadButton::LeftShoulder: return &S().leftKey;
        case GamepadButton::RightShoulder: return &S().rightKey;
        case GamepadButton::A: return &S().aKey;
        default: return nullptr;
    }
}
}  // namespace

// An invalid scancode leaves the button without a key. Buttons other than the two shoulders and A
// have no slot, and the call does nothing for them.
void Input::SetGamepadKey(GamepadButton b, int scancode) {
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) scancode = SDL_SCANCODE_UNKNOWN;
    if (int* slot = GamepadKeySlot(b)) *slot = scancode;
}

int Input::GamepadKey(GamepadButton b) {
    int* slot = GamepadKeySlot(b);
    return slot ? *slot : SDL_SCANCODE_UNKNOWN;
}

// The live list, including pointers released this frame, so callers have to look at down. Events
// and NewFrame may change it while a reference is kept.
const std::vector<Pointer>& Input::Pointers() { return S().pointers; }

// The result points into the live list: use it at once and look it up again after the next event
// or frame.
const Pointer* Input::FindPointer(int64_t id) {
    for (const Pointer& p : S().pointers)
        if (p.id == id) return &p;
    return nullptr;
}

Vec2 Input::mousePosition() { return S().mouse; }

void Input::SetScreenSize(int w, int h) { S().screen = {static_cast<float>(w), static_cast<float>(h)}; }

Vec2 Input::screenSize() { return S().screen; }

// Zero, negative, infinite and NaN ratios become 1, so callers can divide by the stored value.
void Input::SetPixelsPerPoint(float ratio) { S().pixelsPerPoint = (std::isfinite(ratio) && ratio > 0) ? ratio : 1; }

float Input::pixelsPerPoint() { return S().pixelsPerPoint; }

bool Input::IsHeld(GamepadButton b) { return HeldNow(b); }
// The validity check comes first because the button's number then indexes heldAtStart.
bool Input::WasPressed(GamepadButton b) { return ValidButton(b) && HeldNow(b) && !S().heldAtStart[Index(b)]; }
bool Input::WasReleased(GamepadButton b) { return ValidButton(b) && !HeldNow(b) && S().heldAtStart[Index(b)]; }
int Input::controllerCount() { return static_cast<int>(S().controllers.size()); }
int Input::controllerType() {
    auto& c = S().controllers;
    // Instance ids grow with every plug-in: the last one is the newest pad.
    return c.empty() ? SDL_CONTROLLER_TYPE_UNKNOWN : SDL_GameControllerGetType(c.rbegin()->second.handle);
}
Input::Kind Input::lastKind() { return S().lastKind; }
bool Input::keyboardUsed() { return S().keyboardUsed; }
void Input::SetHandheld(bool handheld) { S().handheld = handheld; }
bool Input::handheld() { return S().handheld; }
bool Input::touchInUse() { return S().touchInUse; }
void Input::SetTouchInUse(bool on) { S().touchInUse = on; }
bool Input::focused() { return S().focused; }
bool Input::minimized() { return S().minimized; }
// Goes through SetHidden with the minimised flag kept, so covering a minimised window sends no
// second pause.
void Input::SetCovered(bool covered) { SetHidden(S().minimized, covered); }
bool Input::covered() { return S().covered; }

// The test is called from NewFrame and from button queries for as long as the zone exists, so
// whatever it captures must live until RemoveTouchZone or Reset. It must not add or remove zones,
// as it runs while the list is being walked.
int Input::AddTouchZone(GamepadButton b, ZoneTest contains) {
    State& s = S();
    int id = s.nextZone++;
    s.zones.push_back(Zone{id, b, std::move(contains)});
    return id;
}

void Input::RemoveTouchZone(int id) { std::erase_if(S().zones, [id](const Zone& z) { return z.id == id; }); }

// Asks about this one zone, whatever keys or controllers hold its button. An unknown id gives
// false.
bool Input::IsZonePressed(int id) {
    for (const Zone& z : S().zones)
        if (z.id == id) return ZoneHeld(z);
    return false;
}

// The table follows the order of GamepadButton, and its strings are fixed for the whole run.
const char* GamepadButtonName(GamepadButton b) {
    static const char* names[] = {"A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick", "LeftShoulder",
                                  "RightShoulder", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};
    return ValidButton(b) ? names[Index(b)] : "None";
}

// The text printed on the player's own pad: LeftShoulder is "LB" for Xbox types, "L1" for
// PlayStation and "L" for Nintendo.
const char* GamepadButtonLabel(GamepadButton b, int controllerType) {
    if (!ValidButton(b)) return "None";
    enum Family { Xbox360, XboxOne, PS3, PS4, PS5, Nintendo, kFamilies };
    // In button order: A B X Y Back Guide Start LeftStick RightStick
    // LeftShoulder RightShoulder DpadUp DpadDown DpadLeft DpadRight. SDL
    // reports a Nintendo pad's face buttons by their labels, so A is "A" there.
    static const char* labels[kFamilies][kButtons] = {
        {"A", "B", "X", "Y", "Back", "Guide", "Start", "Left stick", "Right stick", "LB", "RB", "D-pad up", "D-pad down", "D-pad left", "D-pad right"},
        {"A", "B", "X", "Y", "View", "Xbox", "Menu", "Left stick", "Right stick", "LB", "RB", "D-pad up", "D-pad down", "D-pad left", "D-pad right"},
        {"Cross", "Circle", "Square", "Triangle", "Select", "PS", "Start", "L3", "R3", "L1", "R1", "Up", "Down", "Left", "Right"},
        {"Cross", "Circle", "Square", "Triangle", "Share", "PS", "Options", "L3", "R3", "L1", "R1", "Up", "Down", "Left", "Right"},
        {"Cross", "Circle", "Square", "Triangle", "Create", "PS", "Options", "L3", "R3", "L1", "R1", "Up", "Down", "Left", "Right"},
        {"A", "B", "X", "Y", "-", "Home", "+", "Left stick", "Right stick", "L", "R", "Up", "Down", "Left", "Right"},
    };
    // Controller types not listed in the switch, the unknown type among them, keep the Xbox 360
    // labels.
    Family f = Xbox360;
    switch (controllerType) {
        case SDL_CONTROLLER_TYPE_XBOXONE: f = XboxOne; break;
        case SDL_CONTROLLER_TYPE_PS3: f = PS3; break;
        case SDL_CONTROLLER_TYPE_PS4: f = PS4; break;
        case SDL_CONTROLLER_TYPE_PS5: f = PS5; break;
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR: f = Nintendo; break;
        default: break;
    }
    return labels[f][Index(b)];
}

}  // namespace engine
