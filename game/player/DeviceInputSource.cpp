#include "engine/input/Input.h"
#include "player/InputSource.h"
#include "player/KeyBindings.h"

namespace {
// The player's chosen keys (the settings keep them in the preferences).
int ToKey(HeroKey k) { return KeyBindings::Scancode(k); }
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
bool DeviceInputSource::KeyHeld(HeroKey k) const { return engine::Input::GetKey(ToKey(k)); }
bool DeviceInputSource::KeyPressed(HeroKey k) const { return engine::Input::GetKeyDown(ToKey(k)); }
// A gamepad's Start button pauses and resumes like Escape.
bool DeviceInputSource::KeyReleased(HeroKey k) const {
    if (k == HeroKey::Escape && engine::Input::WasReleased(engine::GamepadButton::Start)) return true;
    return engine::Input::GetKeyUp(ToKey(k));
}
bool DeviceInputSource::PadHeld(PadButton b) const { return engine::Input::IsHeld(ToButton(b)); }
