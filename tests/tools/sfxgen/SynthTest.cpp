/*
 * Checks the sound synthesiser by measuring what it produces instead of comparing it with stored
 * clips. Make turns a JSON text into samples, and Frequency, Level and Peak reduce those to a
 * pitch, the strength of one tone or the loudest value in a time range. The tests use them for
 * error messages, pitch and timing, aliasing, looping and repeatability, and finally for a round
 * trip through a WAV file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Synth.h"
#include "engine/audio/AudioClip.h"

using nlohmann::json;

namespace {
// The fixed name "Test.json" is what the synthesiser puts in front of its error messages, and the
// tests below look for it. The text must be valid JSON, since json::parse throws its own kind of
// exception otherwise.
std::vector<double> Make(const char* text, bool* loopOut = nullptr) {
    bool loop = false;
    auto s = sfxgen::Synthesise(json::parse(text), "Test.json", loop);
    if (loopOut) *loopOut = loop;
    return s;
}

// Rising zero crossings per second in [from, to) seconds.
double Frequency(const std::vector<double>& s, double from, double to) {
    // The end is cut to the clip's length but the start is not, so the range has to begin inside
    // the clip.
    size_t a = static_cast<size_t>(from * sfxgen::kRate), b = std::min(s.size(), size_t(to * sfxgen::kRate));
    int n = 0;
    // Starts one past the beginning because each sample is compared with the one before it. A
    // plain tone rises through zero once per period, so crossings per second equal its pitch.
    for (size_t i = a + 1; i < b; ++i) n += s[i - 1] < 0 && s[i] >= 0;
    return n / (static_cast<double>(b - a) / sfxgen::kRate);
}

// Amplitude of one frequency over the whole clip (Goertzel).
double Level(const std::vector<double>& s, double hz) {
    double w = 2 * M_PI * hz / sfxgen::kRate, c = 2 * std::cos(w), a = 0, b = 0;
    for (double x : s) {
        double y = x + c * a - b;
        b = a;
        a = y;
    }
    // For a sine of amplitude A over N samples the root comes to about A * N / 2, so dividing by N
    // / 2 gives back A.
    return std::sqrt(a * a + b * b - c * a * b) / (s.size() / 2.0);
}

// A range beyond the end of the clip yields 0, the same as silence, so check the clip's length
// where that difference matters.
double Peak(const std::vector<double>& s, double from, double to) {
    size_t a = static_cast<size_t>(from * sfxgen::kRate), b = std::min(s.size(), size_t(to * sfxgen::kRate));
    double p = 0;
    for (size_t i = a; i < b; ++i) p = std::max(p, std::abs(s[i]));
    return p;
}
}  // namespace

TEST(SynthTest, ABadParameterNamesTheFileAndTheField) {
    struct Case { const char* doc; const char* names; };
    const Case cases[] = {
        {R"({"voices": [{"wave": "sqare"}]})", "Test.json: voices[0].wave: unknown wave"},
        {R"({"voices": [{}, {"freq": "H4"}]})", "Test.json: voices[1].freq: not a note name"},
        {R"({"voices": [{"gain": -1}]})", "Test.json: voices[0].gain: must be between"},
        {R"({"voices": [{"speed": 2}]})", "Test.json: voices[0].speed: unknown field"},
        {R"({"voices": [{"formants": [[800]]}]})", "Test.json: voices[0].formants[0]"},
        {R"({"voices": [{"tremolo": [5, 2]}]})", "Test.json: voices[0].tremolo: depth"},
        {R"({"voices": [{}], "echo": {"feedback": 1.5}})", "Test.json: echo.feedback"},
        {R"({"parts": [{"instrument": "tuba", "notes": "A4:1"}]})", "Test.json: parts[0].instrument: no instrument"},
        {R"({"instruments": {"p": {}}, "parts": [{"instrument": "p", "notes": "A4"}]})",
         "Test.json: parts[0].notes: expected NOTE:BEATS"},
        {R"({"instruments": {"p": {}}, "parts": [{"instrument": "p", "notes": "[ A4:1"}]})", "parts[0].notes"},
        {R"({"instruments": {"p": {"legato": 9}}, "parts": []})", "Test.json: instruments.p.legato"},
        {R"({"voices": [{"duration": 200}]})", "Test.json: voices[0].duration"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        try {
            Make(c.doc);
            // Reached only if nothing was thrown. An exception of another type is not caught here
            // and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const sfxgen::Error& e) {
            // A search, not an equality test: each case lists only the part of the message that
            // names the place and the fault.
            EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
        }
    }
}

TEST(SynthTest, NotesSweepsAndTimingAreWhereTheFileSaysThem) {
    // Note names and numbers both give the pitch.
    for (auto [freq, hz] : {std::pair{"\"A4\"", 440.0}, {"\"C#5\"", 554.37}, {"\"Bb3\"", 233.08}, {"1000", 1000.0}}) {
        // The frequency is pasted into the JSON as it stands, which is why the note names bring
        // their own quotes and the number has none.
        auto s = Make(("{\"voices\": [{\"freq\": " + std::string(freq) + ", \"duration\": 1}]}").c_str());
        // The window is 0.9 s long, so one crossing more or less shifts the result by about 1.1
        // Hz, inside the tolerance of 2.5.
        EXPECT_NEAR(Frequency(s, 0.05, 0.95), hz, 2.5) << freq;
    }
    // A sweep from 300 to 1200 Hz: low at the start, high at the end.
    auto sweep = Make(R"({"voices": [{"freq": 300, "to": 1200, "duration": 2}]})");
    // A linear sweep would average about 368 Hz over the first 0.3 s and about 1133 Hz over the
    // last, so both limits leave some room.
    EXPECT_LT(Frequency(sweep, 0, 0.3), 400);
    EXPECT_GT(Frequency(sweep, 1.7, 2), 1000);

    // Repeats land every 0.5 s and the clip lasts as long as asked.
    auto beeps = Make(R"({"length": 2, "voices": [{"freq": 800, "duration": 0.1, "repeat": 3, "every": 0.5}]})");
    // The last beep ends at 1.1 s, so the remaining time up to 2 s has to be filled with silence.
    EXPECT_EQ(beeps.size(), size_t(2 * sfxgen::kRate));
    // Beeps start at 0, 0.5 and 1.0 s and last 0.1 s; the window stays 0.02 s clear of both ends,
    // where a fade may lower the level.
    for (double at : {0.0, 0.5, 1.0}) EXPECT_GT(Peak(beeps, at + 0.02, at + 0.08), 0.5) << at;
    for (double gap : {0.2, 0.7, 1.2, 1.7}) EXPECT_EQ(Peak(beeps, gap, gap + 0.2), 0.0) << gap;

    // The loudest sample is the file's peak.
    auto quiet = Make(R"({"peak": 0.3, "voices": [{"wave": "saw", "duration": 0.3}]})");
    EXPECT_NEAR(Peak(quiet, 0, 1), 0.3, 1e-9);
}

TEST(SynthTest, SquareAndSawDoNotFoldHighHarmonicsBelowTheirPitch) {
    // At 2500 Hz the 9th harmonic (22500 Hz) would fold back to 450 Hz.
    for (const char* wave : {"square", "saw"}) {
        auto s = Make(("{\"voices\": [{\"wave\": \"" + std::string(wave) + "\", \"freq\": 2500, \"duration\": 0.5}]}").c_str());
        double fundamental = Level(s, 2500), folded = Level(s, 450);
        // The limit is a share of the fundamental, so it does not depend on how loud the clip is.
        EXPECT_LT(folded, fundamental * 0.02) << wave;
    }
}

TEST(SynthTest, TracksLoopSeamlesslyAndTheSameFileGivesTheSameClip) {
    // Two beats at 60 bpm; the last note rings past the end of the track.
    const char* track = R"({"tempo": 60, "beats": 2, "loop": %s,
        "instruments": {"p": {"wave": "triangle", "legato": 1, "release": 0.05}},
        "parts": [{"instrument": "p", "notes": "r:1.5 A4:1"}]})";
    char buf[512];
    bool loop = false;
    // The track text serves as a printf format, so a literal percent sign in it would have to be
    // doubled.
    std::snprintf(buf, sizeof buf, track, "true");
    auto looped = Make(buf, &loop);
    EXPECT_TRUE(loop);
    // Two beats at 60 bpm are 2 s: the overhang must not lengthen a looping clip.
    ASSERT_EQ(looped.size(), size_t(2 * sfxgen::kRate));
    // The note starts at beat 1.5 and lasts one beat, from 1.5 to 2.5 s. The 0.5 s past the end
    // wrap round to 0 to 0.5 s, and the window lies within that.
    EXPECT_GT(Peak(looped, 0, 0.4), 0.3) << "what hangs over the end comes back in at the start";
    std::snprintf(buf, sizeof buf, track, "false");
    auto once = Make(buf, &loop);
    EXPECT_FALSE(loop);
    // Without the loop nothing wraps round, so the rest before 1.5 s is exactly silent.
    EXPECT_EQ(Peak(once, 0, 1.4), 0.0);

    // Noise comes from a seeded generator: every build makes the same clip.
    const char* noise = R"({"seed": 4, "voices": [{"wave": "noise", "freq": 20000, "duration": 0.2}]})";
    EXPECT_EQ(Make(noise), Make(noise));
    // Another seed must change the clip; otherwise the equality above would also hold for a
    // generator that ignores its seed.
    EXPECT_NE(Make(noise), Make(R"({"seed": 5, "voices": [{"wave": "noise", "freq": 20000, "duration": 0.2}]})"));
}

TEST(SynthTest, WrittenFilesLoadAsTheSameSamples) {
    auto s = Make(R"({"voices": [{"freq": 440, "to": 880, "duration": 0.5}]})");
    auto dir = std::filesystem::temp_directory_path() / ("nabber-sfxgen-" + std::to_string(::getpid()));
    // The folder "sub" does not exist yet, so writing has to create the missing folders.
    std::string path = (dir / "sub" / "Clip.wav").string();
    sfxgen::WriteWav(path, s);
    std::string error;
    auto clip = engine::AudioClip::FromWavFile(path, "Clip", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->frequency(), sfxgen::kRate);
    EXPECT_EQ(clip->channels(), 1);
    ASSERT_EQ(clip->frames(), s.size());
    // Every 97th sample is enough to catch a shift or a wrong scale. The tolerance is about two
    // steps of a 16-bit sample, which leaves room for rounding.
    for (size_t i = 0; i < s.size(); i += 97) ASSERT_NEAR(clip->samples()[i], s[i], 1.0 / 16000) << i;
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    std::filesystem::remove_all(dir);

    bool loop = false;
    // The folder was removed above, so the file cannot exist, and the failure must arrive as the
    // synthesiser's own error type.
    EXPECT_THROW(sfxgen::SynthesiseFile((dir / "Missing.json").string(), loop), sfxgen::Error);
}
