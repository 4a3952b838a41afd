#pragma once
#include <map>
#include <vector>

#include "engine/core/Component.h"

// Sound effects of the game; values index the effect table.
enum class AudioType {
    CoinCollect = 0, GemCollect = 1, Stun = 2, TimerUp = 3, LaserHit = 4, Siren = 5, Pause = 6, Unpause = 7,
    LevelLock = 8, LevelPage = 9, Alarm = 10, Hit = 11, Potion = 12, Help = 13, HarshNo = 14, Punches = 15,
    StarCollect = 16, TickTock = 17, Thunderstorm = 18, EMPBlastOn = 19, EMPBlastOff = 20, SoapSud = 21,
    RewardAccepted = 22
};

// Plays the short sound effects on one effects output.
// (First cut: the audio work fills in the outputs and clips.)
class SoundManager : public engine::Component {
public:
    void PlayAudioClip(AudioType audioType);
    void PlayAudioClipList(const std::vector<AudioType>* soundEffects);
    float GetAudioClipLength(AudioType audioType);
    void SetVolume(float volume);
    void StopAudio();
};
