/*
 * Holds the sound playback and registered fields that enemies share; without a sound manager,
 * playback does nothing.
 */
#include "enemies/aEnemy.h"

#include "engine/core/Registry.h"
#include "foundation/GameManager.h"

// The destructor is pure virtual but needs this body, because derived destructors call it.
aEnemy::~aEnemy() = default;

void aEnemy::PlayAllSoundEffects() {
    if (auto* sound = GameManager::soundManager.get()) sound->PlayAudioClipList(&soundEffects);
}

NABBER_COMPONENT(aEnemy, "aEnemy") {
    t.Base("abaseEntity").Field("activated", &aEnemy::activated).Field("soundEffects", &aEnemy::soundEffects);
}
