/*
 * Switches the game between paused and running. PauseOrUnpause is the shared step: it sets the
 * world clock, then the static flag, then plays the matching sound; the buttons and the
 * application events lead into it. The two Static methods touch just the flag and the sound, so
 * calling one alone leaves the clock as it was.
 */
#include "ui/PauseMenu.h"

#include "audio/SoundManager.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "foundation/GameManager.h"
#include "foundation/WorldClock.h"

namespace {
void LogLine(const std::string& text) { engine::Log::Info("OXLUMEN-LOG - " + text); }
void Play(AudioType type) {
    if (auto* sound = GameManager::soundManager.get()) sound->PlayAudioClip(type);
}
}  // namespace

void PauseMenu::PauseOrUnpause(bool pauseGame) {
    using engine::Format::Bool;
    // Called from the buttons, this logs the new state twice, as they set the flag before calling.
    LogLine("PauseOrUnpause - New State: " + Bool(pauseGame) + " - isGamePaused: " + Bool(isGamePaused));
    // A window holding the game or a time machine keeps its share of the scale.
    WorldClock::SetPaused(pauseGame);
    LogLine("PauseOrUnPause - TimeScale: " + engine::Format::Float(engine::Time::timeScale));
    isGamePaused = pauseGame;
    if (isGamePaused)
        StaticPauseGame();
    else
        StaticResumeGame();
}

void PauseMenu::StaticPauseGame() {
    // Already set when PauseOrUnpause calls this; the assignment serves direct callers.
    isGamePaused = true;
    Play(AudioType::Pause);
}

void PauseMenu::StaticResumeGame() {
    isGamePaused = false;
    Play(AudioType::Unpause);
}

// The buttons sound their effect here and again in PauseOrUnpause: twice at once.
void PauseMenu::PauseGame() {
    LogLine("PauseGame()");
    isGamePaused = true;
    Play(AudioType::Pause);
    PauseOrUnpause(true);
}

void PauseMenu::ResumeGame() {
    LogLine("ResumingGame()");
    isGamePaused = false;
    Play(AudioType::Unpause);
    PauseOrUnpause(false);
}

void PauseMenu::OnApplicationFocus(bool focusStatus) {
    using engine::Format::Bool;
    LogLine("OnApplicationFocus: " + Bool(focusStatus) + " - isGamePaused: " + Bool(isGamePaused));
    // Losing focus pauses a running game once, since PauseGame raises the flag. Regaining it
    // resumes nothing: the game stays paused until something unpauses it.
    if (!focusStatus && !isGamePaused) PauseGame();
}

void PauseMenu::OnApplicationPause(bool pauseStatus) {
    using engine::Format::Bool;
    LogLine("OnApplicationPause: " + Bool(pauseStatus) + " - isGamePaused: " + Bool(isGamePaused));
    // Going to the background pauses even a paused game again.
    if (pauseStatus) PauseGame();
}

NABBER_COMPONENT(PauseMenu, "PauseMenu") {
    t.Action("PauseGame", &PauseMenu::PauseGame).Action("ResumeGame", &PauseMenu::ResumeGame);
}
