/*
 * Checks clip loading against real files. The first tests load the game's own sounds and compare
 * their lengths with a separate reading of the WAV header, or look for a sample loud enough to
 * hear. The others write small files into a temporary asset root, which the fixture adds and
 * removes around each test, to cover missing, broken and 8-bit stereo input. The clip cache is
 * shared by all of them, so the fixture clears it on both sides.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;
using engine::AudioClip;

namespace {
// Length straight from the file's header: data bytes / (bytes per sample x channels) / rate.
double HeaderLength(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), {});
    auto u32 = [&](size_t o) { return uint32_t(b[o]) | uint32_t(b[o + 1]) << 8 | uint32_t(b[o + 2]) << 16 | uint32_t(b[o + 3]) << 24; };
    auto u16 = [&](size_t o) { return uint16_t(b[o] | b[o + 1] << 8); };
    int channels = 0, rate = 0, bits = 0;
    // The first 12 bytes are "RIFF", a size and "WAVE"; chunks follow, each with a 4-byte name and
    // a 4-byte size before its body.
    for (size_t o = 12; o + 8 <= b.size();) {
        std::string id(b.begin() + o, b.begin() + o + 4);
        uint32_t size = u32(o + 4);
        if (id == "fmt ") {
            // Offsets count from the chunk's name, so 10, 12 and 22 are bytes 2, 4 and 14 of the
            // format body.
            channels = u16(o + 10);
            rate = int(u32(o + 12));
            bits = u16(o + 22);
        }
        // Relies on the format chunk coming before the data. With 16-bit stereo at 44100 Hz a
        // frame takes 4 bytes, so 176400 bytes last one second.
        if (id == "data") return double(size) / (bits / 8 * channels) / rate;
        // Chunk bodies are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        o += 8 + size + (size & 1);
    }
    // No data chunk was found; a negative length cannot match that of a loaded clip.
    return -1;
}

class ClipFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test programs running side by side out of each other's folder.
        dir_ = fs::temp_directory_path() / ("nabber-clips-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "audio");
        engine::Assets::AddRoot(dir_.string());
        AudioClip::ClearCache();
    }
    void TearDown() override {
        engine::Assets::RemoveRoot(dir_.string());
        // Clips loaded from this folder must not be served to later tests once the files are gone.
        AudioClip::ClearCache();
        fs::remove_all(dir_);
    }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / "audio" / (name + ".wav"), std::ios::binary) << bytes;
    }
    fs::path dir_;
};
}  // namespace

TEST(AudioClipTest, GeneratedClipsLoadWithTheLengthOfTheirFiles) {
    // A rough length of 0 means that the clip is only compared with its header.
    struct Case { const char* name; double roughly; };
    // The siren sets the game-over wait and the alarm the loot's removal.
    for (Case c : {Case{"Siren", 3.0}, Case{"Alarm", 2.5}, Case{"CoinCollect", 0}, Case{"LevelMusic", 0}}) {
        SCOPED_TRACE(c.name);
        auto clip = AudioClip::Load(c.name);
        ASSERT_TRUE(clip);
        auto path = engine::Assets::Find(std::string("audio/") + c.name + ".wav");
        ASSERT_TRUE(path);
        EXPECT_NEAR(clip->length(), HeaderLength(*path), 1e-4);
        if (c.roughly > 0) {
            EXPECT_NEAR(clip->length(), c.roughly, 0.05);
        }
        EXPECT_EQ(clip.get(), AudioClip::Load(c.name).get()) << "clips are shared";
    }
}

TEST(AudioClipTest, EveryClipTheGameNamesExists) {
    for (const char* name : {"CoinCollect", "GemCollect", "Ouch", "Timer", "Electricity", "Siren", "Pause", "Unpause",
                             "LevelLock", "LevelPage", "Alarm", "Potion", "Help", "HarshNo", "Punches", "StarCollect",
                             "TickTock", "Thunderstorm", "EMPBlastOn", "EMPBlastOff", "SoapSud", "RewardAccepted",
                             "LevelMusic", "MainMenuMusic", "SuccessMusic", "FailMusic"}) {
        auto clip = AudioClip::Load(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_GT(clip->length(), 0.05f) << name;
        // Takes the largest absolute sample, so a file of the right length that holds only silence
        // still fails.
        float peak = 0;
        for (float s : clip->samples()) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.1f) << name << " is silent";
    }
}

TEST_F(ClipFolder, MissingAndBrokenFilesGiveNoClip) {
    engine::LogCapture log;
    EXPECT_FALSE(AudioClip::Load("NoSuchClip"));
    EXPECT_TRUE(log.lines().empty()) << "a missing clip is not an error";

    Write("Broken", "RIFF\x10\0\0\0WAVEfmt junk");
    EXPECT_FALSE(AudioClip::Load("Broken"));
    EXPECT_TRUE(log.Contains("Broken.wav")) << "the message names the file";

    EXPECT_FALSE(AudioClip::Load("../secrets")) << "names stay inside the asset roots";
}

TEST_F(ClipFolder, StereoAndEightBitFilesBecomeFloatsAtTheirOwnRate) {
    // 8-bit stereo, 8000 Hz, 4000 frames: half a second.
    std::string data(8000, '\x80');
    // Even bytes are the left channel. Unsigned 8-bit sound rests at 0x80, so 0xff is 127/128,
    // about 0.99, while the right channel stays at zero.
    for (size_t i = 0; i < data.size(); i += 2) data[i] = '\xff';
    auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36. The explicit lengths of 4 keep the zero bytes, which would
    // otherwise end the strings.
    std::string wav = "RIFF" + le32(36 + uint32_t(data.size())) + "WAVEfmt " + le32(16) + std::string("\x01\x00\x02\x00", 4) +
                      le32(8000) + le32(16000) + std::string("\x02\x00\x08\x00", 4) + "data" + le32(uint32_t(data.size())) + data;
    Write("Stereo8", wav);
    auto clip = AudioClip::Load("Stereo8");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 8000);
    EXPECT_EQ(clip->frames(), 4000u);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    EXPECT_GT(clip->samples()[0], 0.9f);
    EXPECT_NEAR(clip->samples()[1], 0.0f, 0.01f);
}
