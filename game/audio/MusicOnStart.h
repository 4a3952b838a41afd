#pragma once
#include "audio/MusicManager.h"
#include "engine/core/Component.h"

// Asks the music player for a track when its scene starts. A stand-in for
// scenes whose own controller does not exist yet (the level).
class MusicOnStart : public engine::Component {
public:
    MusicType track = MusicType::Level;
    void Start() override;
};
