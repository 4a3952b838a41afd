#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine { class AudioSource; }

// Sound effects of the game; values index the effect table.
enum class AudioType : int32_t {
    CoinCollect = 0, GemCollect = 1, Stun = 2, TimerUp = 3, LaserHit = 4, Siren = 5, Pause = 6, Unpause = 7,
    LevelLock = 8, LevelPage = 9, Alarm = 10, Hit = 11, Potion = 12, Help = 13, HarshNo = 14, Punches = 15,
    StarCollect = 16, TickTock = 17, Thunderstorm = 18, EMPBlastOn = 19, EMPBlastOff = 20, SoapSud = 21,
    RewardAccepted = 22
};

// One sound effect: its clip (empty when the resource is missing) and how loud
// it plays relative to the effects output's volume.
struct Audio {
    engine::AudioClipPtr AudioClip;
    float VolumeScale = 1;
};

// Plays the short sound effects on the effects output of the bootstrap object.
// Reached through GameManager::soundManager.
class SoundManager : public engine::Component {
public:
    // The effects output; set by the bootstrap scene.
    engine::Ref<engine::AudioSource> audioSource;

    void Awake() override;

    // Plays the effect once over whatever sounds, unless effects are off.
    void PlayAudioClip(AudioType audioType);
    // Plays every effect of the list together; null does nothing.
    void PlayAudioClipList(const std::vector<AudioType>* soundEffects);
    // The entry of a value, or null.
    const Audio* GetAudio(AudioType audioType) const;
    // Seconds the effect lasts, whether effects are on or off; 0 without a clip.
    float GetAudioClipLength(AudioType audioType) const;
    void SetVolume(float volume);
    void StopAudio();

    const std::map<AudioType, Audio>& soundEffects() const { return soundEffects_; }

private:
    std::map<AudioType, Audio> soundEffects_;
};
