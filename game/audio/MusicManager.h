#pragma once
#include <cstdint>
#include <map>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine { class AudioSource; }
struct MSG_IncreaseAudioSpeed;

enum class MusicType : int32_t { Level = 0, MainMenu = 1, Success = 2, Fail = 3 };

// Plays one music track at a time on the music output of the bootstrap
// object. Reached through GameManager::musicManager.
class MusicManager : public engine::Component {
public:
    // The music output; set by the bootstrap scene (which also decides whether it loops).
    engine::Ref<engine::AudioSource> audioSource;

    void Awake() override;
    void OnDestroy() override;

    // Starts the track from its beginning at normal speed, unless music is off.
    void PlayMusicClip(MusicType audioMusicID);
    // The track's clip, or null.
    engine::AudioClipPtr GetClip(MusicType audioMusicID) const;
    void StopMusicClip();
    void SetVolume(float volume);
    // Speeds the current track up by the message's rate (added to its pitch).
    void HandleIncreaseAudioSpeed(const MSG_IncreaseAudioSpeed& audioInfo);

    const std::map<MusicType, engine::AudioClipPtr>& Music() const { return music_; }

private:
    std::map<MusicType, engine::AudioClipPtr> music_;
    bool subscribed_ = false;
};
