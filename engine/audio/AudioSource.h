#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {
namespace audio_detail { struct SourceState; }

// An audio output on an object. It plays overlapping one-shots
// (PlayOneShot, each at a scale of the output's volume) and one current clip
// with a volume, a pitch and optional looping (Play, Stop).
// Data fields: "volume", "pitch", "loop", "clip" (a resource name),
// "playOnAwake".
class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    void Awake() override;
    void OnDestroy() override;

    // Starts the clip once; never cuts a sound already playing. A scale above
    // 1 plays it louder than the output's volume (saturating at full scale).
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);

    // The current clip; changing it stops the current clip.
    const AudioClipPtr& clip() const { return clip_; }
    void SetClip(AudioClipPtr clip);
    void SetClipName(std::string resourceName);
    // Plays the current clip from its beginning (again, if it was playing).
    void Play();
    // Stops the current clip and every one-shot.
    void Stop();
    // True while the current clip or any one-shot sounds.
    bool isPlaying() const;
    // True while the current clip sounds.
    bool isClipPlaying() const;
    // Seconds into the current clip.
    float time() const;

    // 0..1; one-shots that are sounding follow it.
    float volume() const { return volume_; }
    void SetVolume(float v);
    // Playback speed of the current clip (1 normal; kept within -3..3).
    float pitch() const { return pitch_; }
    void SetPitch(float p);
    bool loop() const { return loop_; }
    void SetLoop(bool on);
    bool playOnAwake = false;

    struct Voice {
        AudioClipPtr clip;
        float volumeScale;  // as asked
        float gain;         // volume x scale, what is mixed
    };
    // One-shots sounding now.
    std::vector<Voice> PlayingOneShots() const;

private:
    std::shared_ptr<audio_detail::SourceState> state_;
    AudioClipPtr clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
};

}  // namespace engine
