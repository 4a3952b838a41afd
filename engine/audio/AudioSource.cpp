/*
 * Passes a component's calls and data fields on to a SourceState that the mixer also holds. The
 * component keeps its own clip, volume, pitch and loop values, while what is playing, and how far
 * along, is always asked of the state.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Registry.h"

namespace engine {

AudioSource::AudioSource() : state_(audio_detail::CreateSource()) {}

AudioSource::~AudioSource() { audio_detail::DestroySource(state_); }

void AudioSource::Awake() {
    if (playOnAwake && clip_) Play();
}

// Stops the sound but keeps state_, which the other methods dereference unchecked, until the
// destructor.
void AudioSource::OnDestroy() {
    audio_detail::StopOneShots(*state_);
    audio_detail::StopStream(*state_);
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    audio_detail::PlayOneShot(*state_, clip, volumeScale);
}

// Hands on clip_, since the parameter has been moved from by then.
void AudioSource::SetClip(AudioClipPtr clip) {
    clip_ = std::move(clip);
    audio_detail::SetClip(*state_, clip_);
}

void AudioSource::SetClipName(std::string resourceName) { SetClip(AudioClip::Load(resourceName)); }

void AudioSource::Play() { audio_detail::PlayStream(*state_); }

void AudioSource::Stop() {
    audio_detail::StopStream(*state_);
    audio_detail::StopOneShots(*state_);
}

bool AudioSource::isClipPlaying() const { return audio_detail::StreamPlaying(*state_); }

// Asking for the one-shots also drops finished ones from the state's list, so even this const
// query belongs on the main thread.
bool AudioSource::isPlaying() const {
    return isClipPlaying() || !audio_detail::PlayingOneShots(*state_).empty();
}

// The position counts the clip's own frames, so pitch does not enter: frame 22050 of a 44100 Hz
// clip reads 0.5.
float AudioSource::time() const {
    if (!clip_ || clip_->frequency() <= 0) return 0;
    return static_cast<float>(audio_detail::StreamPosition(*state_) / clip_->frequency());
}

void AudioSource::SetVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    audio_detail::SetVolume(*state_, volume_);
}

void AudioSource::SetPitch(float p) {
    pitch_ = std::clamp(p, -3.0f, 3.0f);
    audio_detail::SetPitch(*state_, pitch_);
}

void AudioSource::SetLoop(bool on) {
    loop_ = on;
    audio_detail::SetLoop(*state_, on);
}

std::vector<AudioSource::Voice> AudioSource::PlayingOneShots() const {
    std::vector<Voice> out;
    for (auto& o : audio_detail::PlayingOneShots(*state_)) out.push_back({o.clip, o.volumeScale, volume_ * o.volumeScale});
    return out;
}

NABBER_COMPONENT(AudioSource, "AudioSource") {
    t.Property("volume", &AudioSource::SetVolume)
        .Property("pitch", &AudioSource::SetPitch)
        .Property("loop", &AudioSource::SetLoop)
        .Property("clip", &AudioSource::SetClipName)
        .Field("playOnAwake", &AudioSource::playOnAwake);
}

}  // namespace engine
