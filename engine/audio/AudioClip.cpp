/*
 * Decodes WAV files into float clips that callers share by resource name. Load checks a map
 * guarded by a mutex, then finds the file through Assets and passes it to FromWavFile, which has
 * SDL read and convert the samples. The lock is held while decoding, so two threads asking for one
 * name decode it once.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <atomic>
#include <map>
#include <mutex>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
std::atomic<uint64_t> g_nextClipId{1};
std::mutex g_cacheMutex;
std::map<std::string, AudioClipPtr>& Cache() {
    static std::map<std::string, AudioClipPtr> cache;
    return cache;
}
// Clips longer than this are refused: a bad header must not make us allocate gigabytes.
constexpr double kMaxClipSeconds = 600;
}  // namespace

// A channel count below 1 becomes 1, which keeps the division from hitting zero. Members
// initialise in the header's order, frames_ before samples_, so the size is read before the vector
// is moved from.
AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      frequency_(frequency),
      channels_(channels < 1 ? 1 : channels),
      frames_(samples.size() / static_cast<size_t>(channels < 1 ? 1 : channels)),
      samples_(std::move(samples)),
      id_(g_nextClipId++) {}

AudioClipPtr AudioClip::FromWavFile(const std::string& path, const std::string& name, std::string& error) {
    SDL_AudioSpec wav;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &buf, &len)) {
        error = SDL_GetError();
        return nullptr;
    }
    int inBytes = SDL_AUDIO_BITSIZE(wav.format) / 8;
    if (wav.freq <= 0 || wav.channels < 1 || inBytes <= 0) {
        SDL_FreeWAV(buf);
        error = "unsupported sample format";
        return nullptr;
    }
    // For example, 176400 bytes of 16-bit stereo at 44100 Hz are 176400 / (2 * 2) / 44100 = 1
    // second.
    double seconds = static_cast<double>(len) / (inBytes * wav.channels) / wav.freq;
    if (seconds > kMaxClipSeconds) {
        SDL_FreeWAV(buf);
        error = "longer than " + std::to_string(static_cast<int>(kMaxClipSeconds)) + " s";
        return nullptr;
    }
    // Everything becomes float, mono or stereo, at the file's own rate.
    int outChannels = wav.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, outChannels, wav.freq) < 0) {
        SDL_FreeWAV(buf);
        error = SDL_GetError();
        return nullptr;
    }
    // SDL converts in place, so the buffer needs room for the data at its largest, len_mult times
    // the input.
    std::vector<Uint8> work(static_cast<size_t>(len) * cvt.len_mult);
    SDL_memcpy(work.data(), buf, len);
    SDL_FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // When the file already has the wanted format nothing is converted, and len_cvt does not
    // apply.
    size_t outLen = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : len;
    std::vector<float> samples(outLen / sizeof(float));
    SDL_memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    return std::make_shared<AudioClip>(name, wav.freq, outChannels, std::move(samples));
}

AudioClipPtr AudioClip::Load(const std::string& resourceName) {
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    auto& cache = Cache();
    if (auto it = cache.find(resourceName); it != cache.end()) return it->second;
    AudioClipPtr clip;
    // These names return before the cache is written. A ".." could lead out of the audio folder.
    if (resourceName.empty() || resourceName.find("..") != std::string::npos) return nullptr;
    if (auto path = Assets::Find("audio/" + resourceName + ".wav")) {
        std::string error;
        clip = FromWavFile(*path, resourceName, error);
        if (!clip) Log::Error("sound clip " + *path + " is not a readable WAV file: " + error);
    }
    // Missing clips are remembered too, so asking again costs nothing.
    cache[resourceName] = clip;
    return clip;
}

// Forgets misses too, so a file added since can be found. Clips still held elsewhere live on, and
// loading their name again makes a separate clip with a new id.
void AudioClip::ClearCache() {
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    Cache().clear();
}

}  // namespace engine
