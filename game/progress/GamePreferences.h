#pragma once

// The player's choices that belong to this device rather than to the progress
// record, kept in the preferences so old save files and other versions never
// see them.
class GamePreferences {
public:
    // Lightning, alarm lights and other flashes are toned down.
    static bool reducedFlashing();
    static void set_reducedFlashing(bool on);
    // The game fills the screen; applied at start-up and when changed.
    static bool fullscreen();
    static void set_fullscreen(bool on);
    // Switches the window to the stored choice (no window: nothing happens).
    static void ApplyFullscreen();

    static constexpr const char* ReducedFlashingKey = "ReducedFlashing";
    static constexpr const char* FullscreenKey = "Fullscreen";
};
