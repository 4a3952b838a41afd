#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A loaded sound: float samples (mono or stereo, interleaved) at the file's
// own rate. Shared, read-only data; outputs resample it as they play.
class AudioClip {
public:
    AudioClip(std::string name, int frequency, int channels, std::vector<float> samples);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    // Sample frames (one value per channel each).
    size_t frames() const { return frames_; }
    const std::vector<float>& samples() const { return samples_; }
    // Length in seconds: frames / frequency.
    float length() const { return frequency_ > 0 ? static_cast<float>(static_cast<double>(frames_) / frequency_) : 0.0f; }
    // Unique for the run; outputs key their converted copies by it.
    uint64_t id() const { return id_; }

    // Loads the clip of a resource name ("Siren" -> audio/Siren.wav under an
    // asset root). Null when there is no such file; null and a logged error
    // naming the file when it is not a readable sound. Loaded clips are kept
    // and shared.
    static std::shared_ptr<const AudioClip> Load(const std::string& resourceName);
    // Decodes a WAV file; null and a message in error when it is not one.
    static std::shared_ptr<const AudioClip> FromWavFile(const std::string& path, const std::string& name, std::string& error);
    static void ClearCache();

private:
    std::string name_;
    int frequency_;
    int channels_;
    size_t frames_;
    std::vector<float> samples_;
    uint64_t id_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
