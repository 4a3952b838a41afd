#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// The sound device. With a device open, SDL_mixer plays one-shots on its
// channels and a hook of ours mixes the clip streams (with pitch, which
// SDL_mixer lacks). Without one (--headless, no device, tests) a silent mixer
// keeps the same state - what plays, positions, lengths - on the frame clock.
class AudioSystem {
public:
    // Opens the default device unless silent is asked for. False (logged) when
    // no device opens; the silent mixer serves then.
    static bool Open(bool silent);
    static void Close();
    static bool silent();
    // Silences the output without touching any volume (a minimised window).
    static void SetMuted(bool muted);
    static bool muted();
    // Output format of the open device (signed 16-bit, interleaved).
    static int deviceFrequency();
    static int deviceChannels();
    static int mixerChannels();
};

namespace audio_detail {

struct OneShot {
    AudioClipPtr clip;
    float volumeScale = 1;
    int channel = -1;        // mixer channel, -1 in the silent mixer
    uint64_t serial = 0;     // which play of that channel is ours
    double startClock = 0;   // silent mixer: when it started
};

// What one audio source plays. The stream fields are shared with the audio
// thread under the mixer's lock; the one-shot list is main-thread only.
struct SourceState {
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    AudioClipPtr clip;
    bool playing = false;
    double position = 0;  // in frames of the clip
    double lastClock = 0; // silent mixer: clock of the last advance
    std::vector<OneShot> oneShots;
};

std::shared_ptr<SourceState> CreateSource();
void DestroySource(const std::shared_ptr<SourceState>& s);
void PlayOneShot(SourceState& s, const AudioClipPtr& clip, float volumeScale);
void StopOneShots(SourceState& s);
// The one-shots still sounding (finished ones are dropped); valid until the
// source's next call here.
const std::vector<OneShot>& PlayingOneShots(SourceState& s);
void SetVolume(SourceState& s, float volume);
void SetPitch(SourceState& s, float pitch);
void SetLoop(SourceState& s, bool loop);
void SetClip(SourceState& s, const AudioClipPtr& clip);
void PlayStream(SourceState& s);
void StopStream(SourceState& s);
bool StreamPlaying(SourceState& s);
double StreamPosition(SourceState& s);

}  // namespace audio_detail
}  // namespace engine
