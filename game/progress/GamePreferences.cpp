#include "progress/GamePreferences.h"

#include "engine/platform/Preferences.h"
#include "engine/render/Screen.h"

bool GamePreferences::reducedFlashing() { return engine::Preferences::GetInt(ReducedFlashingKey, 0) == 1; }

void GamePreferences::set_reducedFlashing(bool on) { engine::Preferences::SetInt(ReducedFlashingKey, on ? 1 : 0); }

// In a window the window itself is the truth (F11 switches it, and its state
// file brings it back next time); the key speaks for a game without one.
bool GamePreferences::fullscreen() {
    if (engine::Screen::hasFullScreenSwitch()) return engine::Screen::fullScreen();
    return engine::Preferences::GetInt(FullscreenKey, 0) == 1;
}

void GamePreferences::set_fullscreen(bool on) {
    engine::Preferences::SetInt(FullscreenKey, on ? 1 : 0);
    ApplyFullscreen();
}

void GamePreferences::ApplyFullscreen() {
    const bool want = engine::Preferences::GetInt(FullscreenKey, 0) == 1;
    if (engine::Screen::fullScreen() != want) engine::Screen::SetFullScreen(want);
}
