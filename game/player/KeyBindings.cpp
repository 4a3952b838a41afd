/*
 * Turns the hero's actions into SDL scancodes and back, keeping the player's choices in the engine
 * preferences and no copy in memory. A lookup goes through StoredOrDefault for the raw value and
 * then Scancode, which settles duplicates; ActionOf and Bind build on that settled answer. Changes
 * made by Bind and ResetToDefaults end with ApplyToGamepad, because the virtual gamepad holds its
 * own key assignment and would otherwise keep the old keys.
 */
#include "player/KeyBindings.h"

#include <SDL_keyboard.h>
#include <SDL_scancode.h>

#include "engine/input/Input.h"
#include "engine/platform/Preferences.h"

namespace {
// Gives the raw choice before duplicates are settled. Scancode must compare through this and not
// through itself, or it would recurse.
int StoredOrDefault(HeroKey action) {
    const int fallback = KeyBindings::DefaultScancode(action);
    if (!KeyBindings::Rebindable(action)) return fallback;
    const int stored = engine::Preferences::GetInt(KeyBindings::PreferenceKey(action), fallback);
    // SDL uses the stored number as an index into its key range, so zero, negative and too large
    // values count as nothing stored.
    if (stored <= SDL_SCANCODE_UNKNOWN || stored >= SDL_NUM_SCANCODES) return fallback;
    return stored;
}
}  // namespace

bool KeyBindings::Rebindable(HeroKey action) {
    for (HeroKey a : kActions)
        if (a == action) return true;
    return false;
}

int KeyBindings::DefaultScancode(HeroKey action) {
    switch (action) {
        case HeroKey::Left: return SDL_SCANCODE_LEFT;
        case HeroKey::Right: return SDL_SCANCODE_RIGHT;
        case HeroKey::Up: return SDL_SCANCODE_UP;
        case HeroKey::Down: return SDL_SCANCODE_DOWN;
        case HeroKey::Space: return SDL_SCANCODE_SPACE;
        case HeroKey::Escape: return SDL_SCANCODE_ESCAPE;
        case HeroKey::R: return SDL_SCANCODE_R;
        case HeroKey::Slot1: return SDL_SCANCODE_1;
        case HeroKey::Slot2: return SDL_SCANCODE_2;
        case HeroKey::Slot3: return SDL_SCANCODE_3;
        case HeroKey::Slot4: return SDL_SCANCODE_4;
        default: return SDL_SCANCODE_UNKNOWN;
    }
}

int KeyBindings::Scancode(HeroKey action) {
    const int key = StoredOrDefault(action);
    // A hand-edited preferences file may give two actions one key: the
    // earlier action keeps it, the later one falls back to its default.
    for (HeroKey other : kActions) {
        // Only actions earlier in kActions can take the key away. If Left and Right both store the
        // scancode of W, Left finds no earlier owner and keeps W, while Right meets Left first and
        // returns the right arrow.
        if (other == action) break;
        if (StoredOrDefault(other) == key) return DefaultScancode(action);
    }
    return key;
}

// Searches the rebindable actions only, so the scancodes of R and 1-4 give HeroKey::Count unless
// one of those actions holds them.
HeroKey KeyBindings::ActionOf(int scancode) {
    for (HeroKey a : kActions)
        if (Scancode(a) == scancode) return a;
    return HeroKey::Count;
}

bool KeyBindings::Reserved(int scancode) {
    // F11 switches fullscreen, F12 takes a screenshot and F3 shows the
    // collision outlines in every scene; R restarts a paused level; 1-4 use
    // the item slots.
    return scancode == SDL_SCANCODE_F11 || scancode == SDL_SCANCODE_F12 || scancode == SDL_SCANCODE_F3 ||
           scancode == SDL_SCANCODE_R || (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_4);
}

bool KeyBindings::Bind(HeroKey action, int scancode) {
    if (!Rebindable(action) || scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES || Reserved(scancode))
        return false;
    // An action may be given the key it already has; that succeeds and stores the same value
    // again.
    HeroKey owner = ActionOf(scancode);
    if (owner != HeroKey::Count && owner != action) return false;
    // Stored before the gamepad is updated, since ApplyToGamepad reads the keys back from the
    // preferences.
    engine::Preferences::SetInt(PreferenceKey(action), scancode);
    ApplyToGamepad();
    return true;
}

void KeyBindings::ResetToDefaults() {
    // Deleting the entries, not writing the defaults into them, lets StoredOrDefault fall through
    // to DefaultScancode.
    for (HeroKey a : kActions) engine::Preferences::DeleteKey(PreferenceKey(a));
    ApplyToGamepad();
}

void KeyBindings::ApplyToGamepad() {
    engine::Input::SetGamepadKey(engine::GamepadButton::LeftShoulder, Scancode(HeroKey::Left));
    engine::Input::SetGamepadKey(engine::GamepadButton::RightShoulder, Scancode(HeroKey::Right));
    engine::Input::SetGamepadKey(engine::GamepadButton::A, Scancode(HeroKey::Space));
}

const char* KeyBindings::ActionTitle(HeroKey action) {
    switch (action) {
        case HeroKey::Left: return "LEFT";
        case HeroKey::Right: return "RIGHT";
        case HeroKey::Space: return "JUMP";
        case HeroKey::Up: return "UP";
        case HeroKey::Down: return "DOWN";
        case HeroKey::Escape: return "PAUSE";
        default: return "";
    }
}

std::string KeyBindings::KeyName(int scancode) {
    const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
    // SDL returns an empty string for a scancode without a name; the number then keeps the label
    // from being blank.
    if (name && *name) return name;
    return "Key " + std::to_string(scancode);
}

// These strings are the storage format: changing one makes bindings already saved under it fall
// back to the default.
const char* KeyBindings::PreferenceKey(HeroKey action) {
    switch (action) {
        case HeroKey::Left: return "KeyLeft";
        case HeroKey::Right: return "KeyRight";
        case HeroKey::Space: return "KeyJump";
        case HeroKey::Up: return "KeyUp";
        case HeroKey::Down: return "KeyDown";
        case HeroKey::Escape: return "KeyPause";
        default: return "";
    }
}
