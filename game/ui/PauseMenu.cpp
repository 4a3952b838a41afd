#include "ui/PauseMenu.h"

#include "audio/SoundManager.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "foundation/GameManager.h"

void PauseMenu::PauseOrUnpause(bool pauseGame) {
    engine::Log::Info("OXLUMEN-LOG - PauseOrUnpause - New State: " + engine::Format::Bool(pauseGame) +
                      " - isGamePaused: " + engine::Format::Bool(isGamePaused));
    engine::Time::timeScale = pauseGame ? 0.0f : 1.0f;
    engine::Log::Info("OXLUMEN-LOG - PauseOrUnPause - TimeScale: " + engine::Format::Float(engine::Time::timeScale));
    isGamePaused = pauseGame;
    if (pauseGame) StaticPauseGame();
    else StaticResumeGame();
}

void PauseMenu::StaticPauseGame() {
    isGamePaused = true;
    if (GameManager::soundManager) GameManager::soundManager->PlayAudioClip(AudioType::Pause);
}

void PauseMenu::StaticResumeGame() {
    isGamePaused = false;
    if (GameManager::soundManager) GameManager::soundManager->PlayAudioClip(AudioType::Unpause);
}
