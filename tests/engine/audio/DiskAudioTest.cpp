// Runs the real SDL_mixer path on SDL's disk driver, which writes the mixed
// output to a file, and looks at what was mixed.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "support/DiskMix.h"
#include "support/EngineFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;
using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioSource;
using engine::AudioSystem;

namespace {
// The amplitude sets the expected peak: 0.25 at full volume comes out near 0.25 x 32767, about
// 8192.
AudioClipPtr Tone(float seconds, float hz, float amp, int rate = 22050) {
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = amp * std::sin(2 * 3.14159265f * hz * float(i) / float(rate));
    return std::make_shared<AudioClip>("Tone", rate, 1, std::move(s));
}

// Opens the mixer on the disk driver for each test and measures what it wrote. Written and MixFor
// give positions in the output, and a pair of them bounds the stretch that Samples returns.
class DiskAudioTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Set up before the mixer opens and released only after it closes, so that it spans the
        // device's whole life.
        mix_ = std::make_unique<testsupport::DiskMix>(dataDir());
        ASSERT_TRUE(AudioSystem::Open(false)) << "the disk driver opens";
        ASSERT_FALSE(AudioSystem::silent());
        source = engine::NewObject("Speaker")->AddComponent<AudioSource>();
    }
    void TearDown() override {
        AudioSystem::Close();
        mix_.reset();
        EngineTest::TearDown();
    }
    size_t Written() { return mix_->Written(); }
    size_t MixFor(double seconds) { return mix_->MixFor(seconds); }
    std::vector<int16_t> Samples(size_t from, size_t to) { return mix_->Left(from, to); }
    static int Peak(const std::vector<int16_t>& s) { return testsupport::DiskMix::Peak(s); }
    // Frequency from rising zero crossings.
    static double Frequency(const std::vector<int16_t>& s) {
        int n = 0;
        // A sine wave rises through zero once per period, so the count is the number of periods.
        for (size_t i = 1; i < s.size(); ++i) n += s[i - 1] < 0 && s[i] >= 0;
        // The sample count over the device rate is the length in seconds: 220 crossings in half a
        // second give 440 Hz. Over that length, one crossing more or less moves the result by 2
        // Hz, well inside the tolerances used below.
        return n / (double(s.size()) / AudioSystem::deviceFrequency());
    }
    std::unique_ptr<testsupport::DiskMix> mix_;
    AudioSource* source = nullptr;
};
}  // namespace

TEST_F(DiskAudioTest, OneShotIsHeardAtItsScaleAndTwoInOneFrameBothSound) {
    size_t quiet = MixFor(0.1);
    EXPECT_EQ(Peak(Samples(0, quiet)), 0) << "nothing played yet";

    auto tone = Tone(0.3f, 441, 0.25f);
    source->SetVolume(0.2f);
    // The position is taken before the sound starts, so the measured stretch cannot miss its
    // beginning.
    size_t start = Written();
    source->PlayOneShot(tone, 1.0f);
    // Mixing runs longer than the 0.3 s tone, which lets it die out before the next measurement.
    size_t end = MixFor(0.5);
    int single = Peak(Samples(start, end));
    EXPECT_NEAR(single, 0.25 * 0.2 * 32767, 400) << "volume 0.2 of a quarter-scale tone";

    start = Written();
    source->PlayOneShot(tone, 3.0f);
    end = MixFor(0.5);
    EXPECT_NEAR(Peak(Samples(start, end)), 3 * single, 600) << "a scale of 3 is three times the output's volume";

    // Two in the same frame: both mix, so the peak doubles.
    start = Written();
    // Both copies start together and so are in phase: their peaks add up, about 1638 + 1638 =
    // 3277.
    source->PlayOneShot(tone, 1.0f);
    source->PlayOneShot(tone, 1.0f);
    EXPECT_EQ(source->PlayingOneShots().size(), 2u);
    end = MixFor(0.5);
    EXPECT_NEAR(Peak(Samples(start, end)), 2 * single, 600);
    EXPECT_GE(AudioSystem::mixerChannels(), 16);
}

TEST_F(DiskAudioTest, ManyOneShotsAtOnceGetChannelsUpToTheLimit) {
    // The tone lasts long enough for none to end while the others are being started, and it is
    // faint enough for 256 of them to add up to only about a quarter of full scale.
    auto tone = Tone(2.0f, 441, 0.001f);
    for (int i = 0; i < 40; ++i) source->PlayOneShot(tone, 1.0f);
    EXPECT_EQ(source->PlayingOneShots().size(), 40u) << "more channels are allocated when all are busy";
    // Brings the total to 300 requests, of which 256 get a channel and 44 are dropped.
    for (int i = 40; i < 300; ++i) source->PlayOneShot(tone, 1.0f);
    EXPECT_EQ(AudioSystem::mixerChannels(), 256);
    EXPECT_EQ(source->PlayingOneShots().size(), 256u) << "past the last channel a sound is dropped";
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(DiskAudioTest, ClipThatEndsStopsAndRewindsAsWithoutADevice) {
    source->SetClip(Tone(0.1f, 441, 0.5f));
    source->Play();
    MixFor(0.3);
    EXPECT_FALSE(source->isClipPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f) << "the silent mixer reads 0 after the end too";
}

TEST_F(DiskAudioTest, ClipPlayingSilentlyCarriesOnWhenTheDeviceOpens) {
    // With the device closed, the source plays silently and its position follows the frames.
    AudioSystem::Close();
    source->SetClip(Tone(4.0f, 441, 0.5f));
    source->Play();
    Frames(60);  // 1 s on the frame clock, with nobody asking where it is
    ASSERT_TRUE(AudioSystem::Open(false));
    EXPECT_TRUE(source->isClipPlaying());
    float t = source->time();
    // The position may run on once the device is open, so the check allows a range; the clip's 4
    // seconds leave room for that without reaching the end.
    EXPECT_GE(t, 0.99f) << "the second played silently is kept";
    EXPECT_LT(t, 2.0f);
}

TEST_F(DiskAudioTest, ClipThatCannotBeConvertedIsReportedOnceByName) {
    engine::LogCapture log;
    // No device rate converts from a rate of 0.
    auto broken = std::make_shared<AudioClip>("Broken", 0, 1, std::vector<float>(100, 0.5f));
    source->PlayOneShot(broken, 1.0f);
    source->PlayOneShot(broken, 1.0f);
    EXPECT_FALSE(source->isPlaying());
    int errors = 0;
    // Each comparison adds 0 or 1, so this counts the error lines that name the clip.
    for (auto& l : log.lines()) errors += l.level == engine::LogLevel::Error && l.text.find("Broken") != std::string::npos;
    EXPECT_EQ(errors, 1) << "failed once, remembered, not tried again";

    source->PlayOneShot(Tone(0.3f, 441, 0.25f), 1.0f);
    EXPECT_TRUE(source->isPlaying()) << "other clips still play";
}

TEST_F(DiskAudioTest, CurrentClipStreamsWithPitchAndStops) {
    source->SetClip(Tone(2.0f, 441, 0.5f));
    source->SetLoop(true);
    source->Play();
    // The first 0.05 s is mixed but not measured, which keeps the start of playback out of the
    // frequency count. The two calls run in the order written, so b ends the stretch that a
    // begins.
    size_t a = MixFor(0.05), b = MixFor(0.5);
    auto normal = Samples(a, b);
    EXPECT_NEAR(Peak(normal), 0.5 * 32767, 600);
    EXPECT_NEAR(Frequency(normal), 441, 10);

    source->SetPitch(2.0f);
    // Skips a little again, so that sound already mixed at the old pitch is not counted.
    a = MixFor(0.05);
    b = MixFor(0.5);
    EXPECT_NEAR(Frequency(Samples(a, b)), 882, 15) << "pitch 2 plays an octave up";

    source->Stop();
    // The same margin after a stop: only what follows it has to be silent.
    a = MixFor(0.05);
    b = MixFor(0.2);
    EXPECT_EQ(Peak(Samples(a, b)), 0) << "stopped";
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(DiskAudioTest, GeneratedSirenIsNotSilentWherePlayed) {
    auto siren = AudioClip::Load("Siren");
    ASSERT_TRUE(siren);
    size_t start = Written();
    source->PlayOneShot(siren, 0.5f);
    size_t end = MixFor(1.0);
    // 3000 is about 9% of full scale, enough to tell the siren from silence without depending on
    // its exact shape.
    EXPECT_GT(Peak(Samples(start, end)), 3000);
    // Everything before the start position must be zero, so the peak found above comes from the
    // siren alone.
    EXPECT_EQ(Peak(Samples(0, start)), 0);
}
