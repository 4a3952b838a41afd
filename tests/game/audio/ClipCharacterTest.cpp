// The generated clips keep the character they are named for, so tweaking a
// parameter file cannot quietly turn the siren into a blip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

using engine::AudioClip;
using engine::AudioClipPtr;

namespace {
AudioClipPtr Clip(const char* name) {
    auto c = AudioClip::Load(name);
    if (!c) ADD_FAILURE() << name << ".wav was not generated";
    return c;
}

// Rising zero crossings per second of the first channel in [from, to) seconds:
// the pitch of a tone, the brightness of a noise.
double Crossings(const AudioClip& c, double from, double to) {
    size_t a = size_t(from * c.frequency()), b = std::min(c.frames(), size_t(to * c.frequency()));
    int n = 0;
    for (size_t i = a + 1; i < b; ++i) n += c.samples()[(i - 1) * c.channels()] < 0 && c.samples()[i * c.channels()] >= 0;
    return b > a ? n / (double(b - a) / c.frequency()) : 0;
}

double Rms(const AudioClip& c, double from, double to) {
    size_t a = size_t(from * c.frequency()), b = std::min(c.frames(), size_t(to * c.frequency()));
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += double(c.samples()[i * c.channels()]) * c.samples()[i * c.channels()];
    return b > a ? std::sqrt(sum / double(b - a)) : 0;
}
}  // namespace

TEST(ClipCharacterTest, EveryClipLastsAboutAsLongAsItsKindOfSound) {
    struct Case { const char* name; float min, max; };
    const Case cases[] = {
        // Blips and clicks of the menus and pick-ups stay short.
        {"CoinCollect", 0.15f, 0.5f}, {"GemCollect", 0.3f, 1.2f}, {"StarCollect", 0.3f, 1.2f},
        {"Pause", 0.1f, 0.4f}, {"Unpause", 0.1f, 0.4f}, {"LevelLock", 0.1f, 0.5f}, {"LevelPage", 0.1f, 0.5f},
        {"Timer", 0.2f, 0.8f}, {"HarshNo", 0.2f, 0.8f}, {"RewardAccepted", 0.4f, 1.5f},
        // Played every physics step in steam: shorter than a blink.
        {"SoapSud", 0.05f, 0.25f},
        {"Ouch", 0.2f, 0.8f}, {"Help", 0.2f, 0.8f}, {"Punches", 0.2f, 0.8f}, {"Electricity", 0.2f, 1.0f},
        {"Potion", 0.2f, 1.0f}, {"EMPBlastOn", 0.4f, 1.5f}, {"EMPBlastOff", 0.4f, 1.5f},
        // The two that set waits of the game.
        {"Siren", 2.95f, 3.05f}, {"Alarm", 2.45f, 2.55f},
        {"TickTock", 1.0f, 3.0f}, {"Thunderstorm", 2.5f, 6.0f},
        {"LevelMusic", 8.0f, 60.0f}, {"MainMenuMusic", 8.0f, 60.0f},
        {"SuccessMusic", 3.0f, 20.0f}, {"FailMusic", 3.0f, 20.0f},
    };
    for (const Case& c : cases) {
        auto clip = Clip(c.name);
        if (!clip) continue;
        EXPECT_GE(clip->length(), c.min) << c.name;
        EXPECT_LE(clip->length(), c.max) << c.name;
    }
}

TEST(ClipCharacterTest, TheSirenRisesAndTheAlarmRingsTwoTonesToItsEnd) {
    auto siren = Clip("Siren");
    ASSERT_TRUE(siren);
    EXPECT_GT(Crossings(*siren, 2.3, 2.8), 1.5 * Crossings(*siren, 0.1, 0.6)) << "rising";
    EXPECT_GT(Rms(*siren, 2.3, 2.7), 0.2) << "still loud near its end";

    auto alarm = Clip("Alarm");
    ASSERT_TRUE(alarm);
    for (int k = 0; k < 10; k += 2) {
        double high = Crossings(*alarm, k * 0.25 + 0.03, k * 0.25 + 0.22);
        double low = Crossings(*alarm, k * 0.25 + 0.28, k * 0.25 + 0.47);
        EXPECT_GT(high, 1.2 * low) << "bell pair " << k / 2;
        EXPECT_GT(Rms(*alarm, k * 0.25 + 0.28, k * 0.25 + 0.47), 0.3) << "bell pair " << k / 2;
    }
}

TEST(ClipCharacterTest, CoinIsABrightRisingBlipAndThunderALowRollThatFades) {
    auto coin = Clip("CoinCollect");
    ASSERT_TRUE(coin);
    double first = Crossings(*coin, 0.005, 0.06), second = Crossings(*coin, 0.08, 0.25);
    EXPECT_GT(first, 800) << "bright";
    EXPECT_GT(second, first * 1.2) << "the second note is higher";

    auto thunder = Clip("Thunderstorm");
    ASSERT_TRUE(thunder);
    EXPECT_LT(Crossings(*thunder, 0.4, 2.0), 300) << "the roll after the crack is low";
    EXPECT_LT(Rms(*thunder, 2.5, 3.5), Rms(*thunder, 0.0, 1.0) / 3) << "and dies away";
}
