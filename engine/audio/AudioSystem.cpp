#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
using namespace audio_detail;

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkFrames = 1024;
// Mixer channels for one-shots: enough that a burst of effects in one frame
// never cuts another; more are allocated when every one is busy.
constexpr int kInitialMixChannels = 32;
constexpr int kMaxMixChannels = 256;

struct ConvertedChunk {
    AudioClipPtr clip;
    std::vector<Uint8> data;
    Mix_Chunk* chunk = nullptr;  // null: the clip could not be converted; not tried again
};

struct Mixer {
    bool open = false;
    int mixChannels = 0;
    // Guards every SourceState stream field and the source list.
    std::mutex lock;
    std::vector<std::weak_ptr<SourceState>> sources;
    std::map<uint64_t, ConvertedChunk> chunks;
    std::atomic<float> channelGain[kMaxMixChannels];
    uint64_t channelSerial[kMaxMixChannels] = {};
    uint64_t nextSerial = 1;
    bool warnedFull = false;
};

Mixer& M() {
    static Mixer m;
    return m;
}

double SilentClock() { return Time::realtimeSinceStartup; }

// Muting silences the device's output after everything is mixed, so no
// volume of the game changes and unmuting brings every one of them back.
std::atomic<bool> g_muted{false};
void SDLCALL MuteHook(void*, Uint8* stream, int len) {
    if (g_muted.load()) std::memset(stream, 0, static_cast<size_t>(len));
}

// One-shot volume: SDL_mixer's own channel volume stops at 1, so the gain
// (which may be above 1) is applied here with saturation.
void SDLCALL GainEffect(int chan, void* stream, int len, void*) {
    if (chan < 0 || chan >= kMaxMixChannels) return;
    float g = M().channelGain[chan].load(std::memory_order_relaxed);
    if (g == 1.0f) return;
    auto* s = static_cast<Sint16*>(stream);
    int n = len / 2;
    for (int i = 0; i < n; ++i) {
        float v = s[i] * g;
        s[i] = static_cast<Sint16>(std::clamp(v, -32768.0f, 32767.0f));
    }
}

// A stream position past either end wraps when looping; otherwise the clip
// is over and rewinds, as after Stop. The device and the silent mixer both
// end clips here so time() reads the same with or without a device.
bool KeepInClip(SourceState& s, double& pos, double total) {
    if (pos >= 0 && pos < total) return true;
    if (!s.loop) {
        s.playing = false;
        pos = 0;
        return false;
    }
    pos = std::fmod(pos, total);
    if (pos < 0) pos += total;
    if (pos >= total) pos = 0;  // a tiny negative rounds up to total
    return true;
}

// Mixes every playing stream into the device buffer, resampling by pitch.
void SDLCALL StreamHook(void*, Uint8* stream, int len) {
    auto& m = M();
    auto* out = reinterpret_cast<Sint16*>(stream);
    int frames = len / (2 * kChannels);
    std::lock_guard<std::mutex> guard(m.lock);
    for (auto& w : m.sources) {
        auto s = w.lock();
        if (!s || !s->playing || !s->clip || s->clip->frames() == 0) continue;
        const AudioClip& c = *s->clip;
        const float* data = c.samples().data();
        const int ch = c.channels();
        const double total = static_cast<double>(c.frames());
        const double step = s->pitch * c.frequency() / static_cast<double>(kFrequency);
        const float gain = s->volume * 32767.0f;
        double pos = s->position;
        for (int f = 0; f < frames; ++f) {
            if (!KeepInClip(*s, pos, total)) break;
            size_t i0 = static_cast<size_t>(pos);
            size_t i1 = i0 + 1 < c.frames() ? i0 + 1 : (s->loop ? 0 : i0);
            float t = static_cast<float>(pos - static_cast<double>(i0));
            for (int k = 0; k < kChannels; ++k) {
                int src = ch == 1 ? 0 : k;
                float a = data[i0 * ch + src], b = data[i1 * ch + src];
                float v = (a + (b - a) * t) * gain + out[f * kChannels + k];
                out[f * kChannels + k] = static_cast<Sint16>(std::clamp(v, -32768.0f, 32767.0f));
            }
            pos += step;
        }
        s->position = pos;
    }
}

// Silent mixer: moves a stream on by the frame clock.
void AdvanceSilent(SourceState& s) {
    double now = SilentClock();
    double dt = now - s.lastClock;
    s.lastClock = now;
    if (M().open || !s.playing || !s.clip || dt <= 0) return;
    double total = static_cast<double>(s.clip->frames());
    if (total <= 0) { s.playing = false; return; }
    s.position += dt * s.pitch * s.clip->frequency();
    KeepInClip(s, s.position, total);
}

// The clip in the device format, converted on its first play. A clip that
// cannot be converted is logged once and remembered, so later plays neither
// convert again nor log again.
Mix_Chunk* ChunkFor(const AudioClipPtr& clip) {
    auto& m = M();
    if (auto it = m.chunks.find(clip->id()); it != m.chunks.end()) return it->second.chunk;
    ConvertedChunk& cc = m.chunks[clip->id()];
    cc.clip = clip;
    auto fail = [&](const std::string& why) -> Mix_Chunk* {
        Log::Error("cannot convert sound clip " + clip->name() + " (" + why + "); it stays silent");
        cc.data = {};
        return nullptr;
    };
    SDL_AudioStream* st = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(clip->channels()), clip->frequency(),
                                             AUDIO_S16SYS, kChannels, kFrequency);
    if (!st) return fail(SDL_GetError());
    const auto& smp = clip->samples();
    SDL_AudioStreamPut(st, smp.data(), static_cast<int>(smp.size() * sizeof(float)));
    SDL_AudioStreamFlush(st);
    cc.data.resize(static_cast<size_t>(SDL_AudioStreamAvailable(st)));
    int got = SDL_AudioStreamGet(st, cc.data.data(), static_cast<int>(cc.data.size()));
    SDL_FreeAudioStream(st);
    cc.data.resize(got > 0 ? static_cast<size_t>(got) : 0);
    if (cc.data.empty()) return fail("no samples after resampling");
    // The chunk points into cc.data, which stays put in its map entry.
    cc.chunk = Mix_QuickLoad_RAW(cc.data.data(), static_cast<Uint32>(cc.data.size()));
    if (!cc.chunk) return fail(Mix_GetError());
    return cc.chunk;
}

// A channel with nothing playing; doubles the channels (new ones start at
// full volume) when every one is busy.
int FreeChannel() {
    auto& m = M();
    int ch = Mix_GroupAvailable(-1);
    if (ch >= 0 || m.mixChannels >= kMaxMixChannels) return ch;
    int first = m.mixChannels;
    m.mixChannels = Mix_AllocateChannels(std::min(kMaxMixChannels, m.mixChannels * 2));
    return first < m.mixChannels ? first : -1;
}

bool OneShotPlaying(const OneShot& o) {
    auto& m = M();
    if (o.channel >= 0) {
        if (!m.open || o.channel >= m.mixChannels) return false;
        return m.channelSerial[o.channel] == o.serial && Mix_Playing(o.channel);
    }
    if (m.open) return false;
    double elapsed = SilentClock() - o.startClock;
    return elapsed >= 0 && elapsed < o.clip->length();
}
}  // namespace

bool AudioSystem::Open(bool silentRequested) {
    auto& m = M();
    if (m.open) return true;
    if (silentRequested) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        Log::Warning(std::string("no audio (") + SDL_GetError() + "); sounds are silent");
        return false;
    }
    // No format changes allowed: SDL converts for the hardware, our hooks see
    // exactly 16-bit stereo at kFrequency.
    if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, kChannels, kChunkFrames, nullptr, 0) < 0) {
        Log::Warning(std::string("no audio device (") + Mix_GetError() + "); sounds are silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m.mixChannels = Mix_AllocateChannels(kInitialMixChannels);
    {
        std::lock_guard<std::mutex> guard(m.lock);
        // Streams that were silently playing carry on from where they are:
        // catch them up while the silent mixer still moves them.
        for (auto& w : m.sources)
            if (auto s = w.lock()) {
                AdvanceSilent(*s);
                s->oneShots.clear();
            }
        m.open = true;
    }
    Mix_HookMusic(&StreamHook, nullptr);
    Mix_SetPostMix(&MuteHook, nullptr);
    Log::Info(std::string("audio device open (") + SDL_GetCurrentAudioDriver() + ", " + std::to_string(kFrequency) + " Hz)");
    return true;
}

void AudioSystem::Close() {
    auto& m = M();
    if (!m.open) return;
    Mix_HookMusic(nullptr, nullptr);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    for (auto& [id, cc] : m.chunks)
        if (cc.chunk) Mix_FreeChunk(cc.chunk);
    m.chunks.clear();
    {
        std::lock_guard<std::mutex> guard(m.lock);
        m.open = false;
        double now = SilentClock();
        for (auto& w : m.sources)
            if (auto s = w.lock()) {
                s->lastClock = now;
                s->oneShots.clear();
            }
    }
    m.mixChannels = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioSystem::silent() { return !M().open; }
void AudioSystem::SetMuted(bool muted) {
    if (g_muted.exchange(muted) != muted) Log::Info(muted ? "audio muted" : "audio unmuted");
}
bool AudioSystem::muted() { return g_muted.load(); }
int AudioSystem::deviceFrequency() { return kFrequency; }
int AudioSystem::deviceChannels() { return kChannels; }
int AudioSystem::mixerChannels() { return M().mixChannels; }

namespace audio_detail {

std::shared_ptr<SourceState> CreateSource() {
    auto s = std::make_shared<SourceState>();
    s->lastClock = SilentClock();
    auto& m = M();
    std::lock_guard<std::mutex> guard(m.lock);
    m.sources.erase(std::remove_if(m.sources.begin(), m.sources.end(), [](auto& w) { return w.expired(); }),
                    m.sources.end());
    m.sources.push_back(s);
    return s;
}

void DestroySource(const std::shared_ptr<SourceState>& s) {
    if (!s) return;
    StopOneShots(*s);
    auto& m = M();
    std::lock_guard<std::mutex> guard(m.lock);
    s->playing = false;
    m.sources.erase(std::remove_if(m.sources.begin(), m.sources.end(),
                                   [&](auto& w) { auto p = w.lock(); return !p || p == s; }),
                    m.sources.end());
}

void PlayOneShot(SourceState& s, const AudioClipPtr& clip, float volumeScale) {
    if (!clip || clip->frames() == 0) return;
    auto& m = M();
    // Drop finished ones so the list stays short.
    s.oneShots.erase(std::remove_if(s.oneShots.begin(), s.oneShots.end(), [](auto& o) { return !OneShotPlaying(o); }),
                     s.oneShots.end());
    OneShot o;
    o.clip = clip;
    o.volumeScale = volumeScale;
    o.startClock = SilentClock();
    if (m.open) {
        Mix_Chunk* chunk = ChunkFor(clip);
        if (!chunk) return;
        int ch = FreeChannel();
        if (ch < 0) {
            if (!m.warnedFull) Log::Warning("all " + std::to_string(m.mixChannels) + " mixer channels busy; a sound was dropped");
            m.warnedFull = true;
            return;
        }
        // The gain effect goes on before the chunk starts, so not one buffer
        // plays at the wrong volume; SDL_mixer drops it when the chunk ends.
        m.channelGain[ch].store(std::max(0.0f, s.volume * volumeScale));
        Mix_RegisterEffect(ch, &GainEffect, nullptr, nullptr);
        if (Mix_PlayChannel(ch, chunk, 0) < 0) {
            Mix_UnregisterAllEffects(ch);
            return;
        }
        o.channel = ch;
        o.serial = m.channelSerial[ch] = m.nextSerial++;
    }
    s.oneShots.push_back(std::move(o));
}

void StopOneShots(SourceState& s) {
    for (auto& o : s.oneShots)
        if (OneShotPlaying(o) && o.channel >= 0) Mix_HaltChannel(o.channel);
    s.oneShots.clear();
}

const std::vector<OneShot>& PlayingOneShots(SourceState& s) {
    s.oneShots.erase(std::remove_if(s.oneShots.begin(), s.oneShots.end(), [](auto& o) { return !OneShotPlaying(o); }),
                     s.oneShots.end());
    return s.oneShots;
}

void SetVolume(SourceState& s, float volume) {
    auto& m = M();
    {
        std::lock_guard<std::mutex> guard(m.lock);
        s.volume = volume;
    }
    // One-shots follow their source's volume while they sound.
    for (auto& o : s.oneShots)
        if (o.channel >= 0 && OneShotPlaying(o)) m.channelGain[o.channel].store(std::max(0.0f, volume * o.volumeScale));
}

void SetPitch(SourceState& s, float pitch) {
    std::lock_guard<std::mutex> guard(M().lock);
    AdvanceSilent(s);
    s.pitch = pitch;
}

void SetLoop(SourceState& s, bool loop) {
    std::lock_guard<std::mutex> guard(M().lock);
    AdvanceSilent(s);
    s.loop = loop;
}

void SetClip(SourceState& s, const AudioClipPtr& clip) {
    std::lock_guard<std::mutex> guard(M().lock);
    s.clip = clip;
    s.playing = false;
    s.position = 0;
}

void PlayStream(SourceState& s) {
    std::lock_guard<std::mutex> guard(M().lock);
    s.position = 0;
    s.lastClock = SilentClock();
    s.playing = s.clip && s.clip->frames() > 0;
}

void StopStream(SourceState& s) {
    std::lock_guard<std::mutex> guard(M().lock);
    s.playing = false;
    s.position = 0;
}

bool StreamPlaying(SourceState& s) {
    std::lock_guard<std::mutex> guard(M().lock);
    AdvanceSilent(s);
    return s.playing;
}

double StreamPosition(SourceState& s) {
    std::lock_guard<std::mutex> guard(M().lock);
    AdvanceSilent(s);
    return s.position;
}

}  // namespace audio_detail
}  // namespace engine
