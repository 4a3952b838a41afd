#include "audio/SoundManager.h"

#include "engine/core/Registry.h"

void SoundManager::PlayAudioClip(AudioType) {}
void SoundManager::PlayAudioClipList(const std::vector<AudioType>* soundEffects) {
    if (!soundEffects) return;
    for (AudioType t : *soundEffects) PlayAudioClip(t);
}
float SoundManager::GetAudioClipLength(AudioType) { return 0; }
void SoundManager::SetVolume(float) {}
void SoundManager::StopAudio() {}

NABBER_COMPONENT(SoundManager, "SoundManager") {}
