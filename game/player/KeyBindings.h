#pragma once
#include <string>

#include "player/InputSource.h"

// The desktop keys of the hero and of the pause, chosen by the player in the
// settings and kept in the preferences (not the save file, which phones and
// older versions share). Each key is an SDL scancode; one key serves one
// action only.
class KeyBindings {
public:
    // The actions that can be rebound, in the settings' order.
    static constexpr HeroKey kActions[] = {HeroKey::Left, HeroKey::Right, HeroKey::Space,
                                           HeroKey::Up,   HeroKey::Down,  HeroKey::Escape};

    static bool Rebindable(HeroKey action);
    // The key of an action; the default when none is stored or the stored
    // one is out of range or taken by another action.
    static int Scancode(HeroKey action);
    static int DefaultScancode(HeroKey action);
    // Binds the key; false (and nothing changes) when another action has it
    // or it is no key a player may choose.
    static bool Bind(HeroKey action, int scancode);
    // The action that has the key, or HeroKey::Count.
    static HeroKey ActionOf(int scancode);
    static void ResetToDefaults();
    // Keys the menus and the window keep for themselves.
    static bool Reserved(int scancode);
    // Feeds the virtual gamepad from the chosen left, right and jump keys,
    // so the control reading follows them too.
    static void ApplyToGamepad();

    // "LEFT", "JUMP", ... as the settings show them.
    static const char* ActionTitle(HeroKey action);
    // The key's name as the keyboard prints it ("Left", "Space", "W").
    static std::string KeyName(int scancode);
    // The preference key of an action ("KeyLeft").
    static const char* PreferenceKey(HeroKey action);
};
