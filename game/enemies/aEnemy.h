#pragma once
#include <vector>

#include "audio/SoundManager.h"
#include "foundation/abaseEntity.h"

// Base of the guards, static enemies, steam spouts, tesla coils and flying
// platforms.
class aEnemy : public abaseEntity {
public:
    ~aEnemy() override = 0;
    // Set by guards that act only once; never reset while the guard lives.
    bool activated = false;
    // Played together when the hero runs into the enemy.
    std::vector<AudioType> soundEffects;

    virtual void PlayAllSoundEffects();
};
