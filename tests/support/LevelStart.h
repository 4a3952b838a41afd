#pragma once
// Level 1 greets the player with the help window, which freezes the game;
// tests that play it close the window first, as the player would (without
// its sounds, which sound checks would count).
#include "audio/SoundManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "foundation/GameManager.h"
#include "ui/UIWindow.h"
#include "ui/WindowManager.h"

namespace testsupport {

inline void CloseHelpWindow() {
    if (UIWindow* w = WindowManager::FindWindow(-1, WindowType::HelpWindow)) {
        WindowManager::CloseWindow(w);
        engine::Time::timeScale = 1;
        // Its opening sound too.
        if (GameManager::soundManager && GameManager::soundManager->audioSource) GameManager::soundManager->audioSource->Stop();
    }
}

}  // namespace testsupport
