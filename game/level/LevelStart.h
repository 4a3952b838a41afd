#pragma once
#include <cstdint>

// Every way into a level goes through StartLevel: it resets LevelInfo for the
// level (building, floor count, seed, lit or dark, zeroed counters) with the
// tutorial flag and difficulty the mode asks for, then opens the door's scene.
//
//   way in                              mode              door
//   level menu's level buttons          Normal            Overview
//   nabber --level N (N > 0)            Normal            Loading
//   main menu's "TUTORIAL"              Tutorial          Level
//   nabber --level 0                    Tutorial          Loading
//   pause menu's restart                Restart           Level
//   result scenes' restart buttons      Restart           Loading
//   success scene's "NEXT LEVEL"        Next              Loading
//   a scene opened by hand              Restart           None
//   building tools (--dump-building)    Normal, Tutorial  None

enum class LevelStartMode {
    // Level 0 with its hints: tutorial flag on, the tutorial difficulty.
    Tutorial,
    // A chosen level: tutorial flag off, the difficulty of the player's mode.
    Normal,
    // The same level again (the caller passes the current number): flag and
    // difficulty stay as they are, so the building is the same one.
    Restart,
    // The level after the one just played: leaving the tutorial turns the
    // flag off and takes the player's difficulty; otherwise as Restart.
    Next,
};

// Where the start leads once the level is prepared. Restart and Next unpause
// before they leave: the level may have been left paused, and a result scene
// may be frozen by a hint window that was never closed. Tutorial and Normal
// leave the pause state alone.
enum class LevelDoor {
    Overview,  // "LevelOverviewScene": the player picks the items to take along
    Loading,   // "LoadingScene", which loads "LevelScene" in the background
    Level,     // "LevelScene" at once
    None,      // no scene: the level is prepared for the scene that is open
};

void StartLevel(int32_t levelNumber, LevelStartMode mode, LevelDoor door);
