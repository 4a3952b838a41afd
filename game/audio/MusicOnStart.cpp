/*
 * Plays the chosen track once from Start, or does nothing when no music manager exists.
 */
#include "audio/MusicOnStart.h"

#include "engine/core/Registry.h"
#include "foundation/GameManager.h"

void MusicOnStart::Start() {
    if (GameManager::musicManager) GameManager::musicManager->PlayMusicClip(track);
}

NABBER_COMPONENT(MusicOnStart, "MusicOnStart") { t.Field("track", &MusicOnStart::track); }
