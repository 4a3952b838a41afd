#include "progress/GamePreferences.h"

#include "engine/platform/Preferences.h"
#include "engine/render/Screen.h"

bool GamePreferences::reducedFlashing() { return engine::Preferences::GetInt(ReducedFlashingKey, 0) == 1; }

void GamePreferences::set_reducedFlashing(bool on) { engine::Preferences::SetInt(ReducedFlashingKey, on ? 1 : 0); }

bool GamePreferences::fullscreen() { return engine::Preferences::GetInt(FullscreenKey, 0) == 1; }

void GamePreferences::set_fullscreen(bool on) {
    engine::Preferences::SetInt(FullscreenKey, on ? 1 : 0);
    ApplyFullscreen();
}

void GamePreferences::ApplyFullscreen() {
    const bool want = fullscreen();
    if (engine::Screen::fullScreen() != want) engine::Screen::SetFullScreen(want);
}
