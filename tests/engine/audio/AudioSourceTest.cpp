/*
 * Tests sources when no sound device is open, so playback moves only with the frames that a test
 * runs, at 60 to the second. Each test gets a fresh source on its own object and plays generated
 * tones whose lengths are known, which lets positions and endings be worked out from the frame
 * count. One-shots and the current clip are checked apart, because a source tracks them
 * separately. The last test needs no playback and fills a source from JSON.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/EngineFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioSource;

namespace {
// A mono sine wave that peaks at amp. The sample count is cut to a whole number: 0.25 s at 22050
// Hz gives 5512 samples.
AudioClipPtr Tone(const std::string& name, float seconds, float hz = 441, int rate = 22050, float amp = 0.25f) {
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = amp * std::sin(2 * 3.14159265f * hz * float(i) / float(rate));
    return std::make_shared<AudioClip>(name, rate, 1, std::move(s));
}

// The silent mixer: what the game gets with --headless or without a device.
class SilentAudioTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // With a device open, the positions would no longer follow the frame count, so the tests
        // stop here.
        ASSERT_TRUE(engine::AudioSystem::silent());
        source = engine::NewObject("Speaker")->AddComponent<AudioSource>();
    }
    AudioSource* source = nullptr;
};
}  // namespace

TEST_F(SilentAudioTest, OneShotsOverlapAtTheirScaleOfTheVolumeAndEndWithTheirClip) {
    auto shortClip = Tone("Short", 0.25f), longClip = Tone("Long", 1.0f);
    source->SetVolume(0.3f);
    source->PlayOneShot(shortClip, 1.0f);
    source->PlayOneShot(longClip, 3.0f);
    auto voices = source->PlayingOneShots();
    ASSERT_EQ(voices.size(), 2u) << "starting one never cuts another";
    EXPECT_EQ(voices[0].clip, shortClip);
    // Gain is the source's volume times the shot's scale: 0.3 x 3 = 0.9.
    EXPECT_FLOAT_EQ(voices[1].gain, 0.9f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(source->isClipPlaying()) << "one-shots are not the current clip";

    Frames(30);  // 0.5 s
    voices = source->PlayingOneShots();
    // Half a second is past the end of the 0.25 s clip but only halfway through the longer one.
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip, longClip);
    source->SetVolume(0.1f);
    EXPECT_FLOAT_EQ(source->PlayingOneShots()[0].gain, 0.3f) << "a sounding one-shot follows the volume";

    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    source->PlayOneShot(nullptr, 1.0f);
    EXPECT_FALSE(source->isPlaying()) << "no clip, no sound";
}

TEST_F(SilentAudioTest, CurrentClipPlaysFromTheStartLoopsAndFollowsThePitch) {
    auto clip = Tone("Track", 1.0f);
    source->SetClip(clip);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    Frames(30);
    EXPECT_TRUE(source->isClipPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 0.02f);

    source->Play();  // again: back to the beginning
    EXPECT_NEAR(source->time(), 0.0f, 1e-6f);

    source->SetPitch(2.0f);
    Frames(15);  // 0.25 s at double speed
    EXPECT_NEAR(source->time(), 0.5f, 0.02f);
    // Another 0.5 s at double speed adds 1.0 to the position of 0.5, which is beyond the clip's
    // one second.
    Frames(30);  // past the end without looping
    EXPECT_FALSE(source->isClipPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f) << "an ended clip rewinds, as with a device";

    source->SetPitch(1.0f);
    source->SetLoop(true);
    source->Play();
    Frames(75);  // 1.25 s
    EXPECT_TRUE(source->isClipPlaying());
    // Looping wraps the position: 1.25 s into a one-second clip reads 0.25.
    EXPECT_NEAR(source->time(), 0.25f, 0.02f);

    source->SetPitch(9.0f);
    EXPECT_FLOAT_EQ(source->pitch(), 3.0f) << "pitch is kept within -3..3";
    source->SetVolume(4.0f);
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SilentAudioTest, DataSetsTheOutputsFields) {
    auto c = engine::ComponentRegistry::Create("AudioSource");
    ASSERT_TRUE(c);
    engine::Data d = engine::ParseJson(R"({"loop": true, "volume": 0.4, "pitch": 1.5, "clip": "Siren"})", "inline");
    const auto* info = engine::ComponentRegistry::Find("AudioSource");
    ASSERT_TRUE(info);
    engine::LoadContext ctx;
    ctx.file = "inline";
    // Each JSON key is looked up among the registered fields and its setter is run on the
    // component, so every key used here must be a registered name.
    for (auto& [k, v] : d.members()) (*info->FindField(k))(*c, v, ctx);
    // The registry hands back a general component; the cast gives access to the source's own
    // getters.
    auto* s = dynamic_cast<AudioSource*>(c.get());
    EXPECT_TRUE(s->loop());
    EXPECT_FLOAT_EQ(s->volume(), 0.4f);
    EXPECT_FLOAT_EQ(s->pitch(), 1.5f);
    ASSERT_TRUE(s->clip());
    EXPECT_EQ(s->clip()->name(), "Siren");
}
