#pragma once
#include "engine/core/Component.h"

// Every way into and out of the pause: the pause and resume buttons, the
// level's pause key, the navigation buttons that leave a level, and the
// application losing focus or going to the background. Pausing sets the time
// scale to 0; the level controller shows the pause panel while the flag is up.
class PauseMenu : public engine::Component {
public:
    // Outlives scene changes.
    static inline bool isGamePaused = false;
    static bool IsGamePaused() { return isGamePaused; }
    static void SetIsGamePaused(bool paused) { isGamePaused = paused; }

    static void PauseOrUnpause(bool pauseGame);
    static void StaticPauseGame();
    static void StaticResumeGame();

    // The pause and resume buttons.
    void PauseGame();
    void ResumeGame();

    // The panel's way out of the level until the menu navigation takes it
    // over: unpause, then the main menu.

    void OnApplicationFocus(bool focusStatus) override;
    void OnApplicationPause(bool pauseStatus) override;
};
