#pragma once

// The game's pause state: the time scale and the flag the level reads.
// Only the part the menus need lives here for now; the pause panel, its
// buttons and the application's focus and pause events come with the level.
class PauseMenu {
public:
    static inline bool isGamePaused = false;
    static bool IsGamePaused() { return isGamePaused; }

    static void PauseOrUnpause(bool pauseGame);
    static void StaticPauseGame();
    static void StaticResumeGame();
};
