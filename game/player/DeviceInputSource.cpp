#include "engine/input/Input.h"
#include "player/InputSource.h"
#include "player/KeyBindings.h"

namespace {
// The player's chosen keys (the settings keep them in the preferences).
int ToKey(HeroKey k) { return KeyBindings::Scancode(k); }
// The item slots on a gamepad: the d-pad, free in play (left 1, up 2, right 3, down 4).
bool SlotPad(HeroKey k, engine::GamepadButton& b) {
    switch (k) {
        case HeroKey::Slot1: b = engine::GamepadButton::DpadLeft; return true;
        case HeroKey::Slot2: b = engine::GamepadButton::DpadUp; return true;
        case HeroKey::Slot3: b = engine::GamepadButton::DpadRight; return true;
        case HeroKey::Slot4: b = engine::GamepadButton::DpadDown; return true;
        default: return false;
    }
}
engine::GamepadButton ToButton(PadButton b) {
    switch (b) {
        case PadButton::LeftShoulder: return engine::GamepadButton::LeftShoulder;
        case PadButton::RightShoulder: return engine::GamepadButton::RightShoulder;
        default: return engine::GamepadButton::A;
    }
}
}  // namespace

// The engine's keyboard and player one's virtual gamepad (fed by the
// on-screen controls, real gamepads and, on desktop, the arrows and space).
bool DeviceInputSource::KeyHeld(HeroKey k) const {
    engine::GamepadButton b;
    return engine::Input::GetKey(ToKey(k)) || (SlotPad(k, b) && engine::Input::IsHeld(b));
}
bool DeviceInputSource::KeyPressed(HeroKey k) const {
    engine::GamepadButton b;
    return engine::Input::GetKeyDown(ToKey(k)) || (SlotPad(k, b) && engine::Input::WasPressed(b));
}
// A gamepad's Start button pauses and resumes like Escape.
bool DeviceInputSource::KeyReleased(HeroKey k) const {
    if (k == HeroKey::Escape && engine::Input::WasReleased(engine::GamepadButton::Start)) return true;
    engine::GamepadButton b;
    if (SlotPad(k, b) && engine::Input::WasReleased(b)) return true;
    return engine::Input::GetKeyUp(ToKey(k));
}
bool DeviceInputSource::PadHeld(PadButton b) const { return engine::Input::IsHeld(ToButton(b)); }
