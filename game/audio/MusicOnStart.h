#pragma once
#include "audio/MusicManager.h"
#include "engine/core/Component.h"

// Asks the music player for a track when its scene starts. A stand-in for
// scenes whose own controller does not exist yet (the main menu).
class MusicOnStart : public engine::Component {
public:
    MusicType track = MusicType::MainMenu;
    void Start() override;
};
