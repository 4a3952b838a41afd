#include "audio/MusicManager.h"

#include "engine/core/Registry.h"

void MusicManager::PlayMusicClip(MusicType) {}
void MusicManager::StopMusicClip() {}
void MusicManager::SetVolume(float) {}

NABBER_COMPONENT(MusicManager, "MusicManager") {}
