#pragma once
#include "engine/core/Component.h"

// TEMPORARY way into a level until the level menu lands: the main menu's
// "Play" button starts level N, "Quit" ends the game, and Escape in the level
// scene comes back here. The level menu and the pause menu replace it.
class QuickStart : public engine::Component {
public:
    int levelNumber = 1;

    void PlayLevel(int level);
    void Play() { PlayLevel(levelNumber); }
    void Quit();
    void Update() override;
};
