// Command-line options of the hero and the level scene.
#include <charconv>
#include <cstdio>

#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "autoplay/Autopilot.h"
#include "engine/platform/OutputFile.h"
#include "foundation/Globals.h"
#include "player/InputSource.h"

namespace {
// The whole text must be one number: "12x" stops before the end and an overflowing value reports
// an error, so both are refused, as is empty text.
bool LevelNumber(const std::string& v) {
    int n = -1;
    auto r = std::from_chars(v.data(), v.data() + v.size(), n);
    return r.ec == std::errc() && r.ptr == v.data() + v.size() && n >= 0 && n <= 1000;
}
// The parsed script is only a check and is thrown away; RunReplay loads the file again when the
// input source is made.
bool ScriptFile(const std::string& v) {
    InputScript s;
    std::string err;
    if (s.Load(v, err)) return true;
    std::fprintf(stderr, "nabber: %s\n", err.c_str());
    return false;
}
// Checked before the run, so a long session is not played for nothing.
bool RecordFile(const std::string& v) {
    if (v.empty()) return false;
    std::string err;
    if (engine::OutputFile::CheckPath(v, &err)) return true;
    std::fprintf(stderr, "nabber: cannot record: %s\n", err.c_str());
    return false;
}
}  // namespace

NABBER_STARTUP {
    using engine::CommandLine;
    CommandLine::AddOption({"--level", "N", "start straight in level N (0-1000; 0 is the tutorial) through the loading scene; the building commands build it",
                            LevelNumber});
    CommandLine::AddOption({"--keyboard", "", "steer the hero with the arrows and space (ladders, dropping through)",
                            nullptr});
    CommandLine::AddOption({"--input", "FILE", "replay the hero's input, Escape and R from a script (lines FROM[-TO] inputs...)",
                            ScriptFile});
    CommandLine::AddOption({"--record", "FILE", "write the hero's input of this run as a script", RecordFile});
}

namespace {
// A headless replay without --frames ends once its script has run out, or
// once the game has left the levels (a result scene, a menu) and nothing has
// read the script for two seconds.
void EndRunWithScript(const std::shared_ptr<ScriptedInputSource>& script) {
    using engine::CommandLine;
    if (!CommandLine::Has("--headless") || CommandLine::Has("--frames")) return;
    // The hook holds the script weakly so that it does not prolong its life; once the script is
    // gone the hook does nothing.
    std::weak_ptr<ScriptedInputSource> weak = script;
    auto idle = std::make_shared<int>(0);
    auto lastFrame = std::make_shared<int>(-1);
    engine::Runtime::Get().AddEndOfFrameHook([weak, idle, lastFrame] {
        auto s = weak.lock();
        if (!s) return;
        if (s->frame() != *lastFrame) {
            *lastFrame = s->frame();
            *idle = 0;
        } else if (s->frame() >= 0) {
            // Counting starts only after the first BeginFrame has moved the frame off -1, so
            // frames that pass before the script is first read are not idle ones.
            ++*idle;
        }
        if (s->finished() || *idle >= 120) engine::Runtime::Get().RequestQuit();
    });
}

// One replay for the whole run: a restart or the next level goes on with the
// script's next frame instead of starting it over.
std::shared_ptr<ScriptedInputSource> RunReplay(const std::string& file) {
    static int forCommandLine = -1;
    static std::shared_ptr<ScriptedInputSource> replay;
    // The generation number ties the replay to one command line; when it changes, the file is
    // loaded anew. A failed load leaves replay null, so the next call tries again.
    if (replay && forCommandLine == engine::CommandLine::Generation()) return replay;
    replay.reset();
    forCommandLine = engine::CommandLine::Generation();
    InputScript script;
    std::string err;
    if (!script.Load(file, err)) {
        engine::Log::Error(err + "; reading the devices instead");
        return nullptr;
    }
    engine::Log::Info("replaying the input script " + file);
    replay = std::make_shared<ScriptedInputSource>(std::move(script));
    EndRunWithScript(replay);
    return replay;
}
}  // namespace

std::shared_ptr<InputSource> MakeDefaultInputSource() {
    using engine::CommandLine;
    if (CommandLine::Has("--keyboard")) Globals::ForceKeyboardInput = true;
    // Autoplay comes first, then the --input script, then the devices. A script that cannot be
    // loaded yields null and so falls through to the devices; recording wraps whichever source was
    // chosen.
    std::shared_ptr<InputSource> source = MakeAutoplaySource();
    if (auto file = CommandLine::Value("--input"); file && !source) source = RunReplay(*file);
    if (!source) source = std::make_shared<DeviceInputSource>();
    if (auto file = CommandLine::Value("--record")) {
        struct SavingRecorder : RecordingInputSource {
            SavingRecorder(std::shared_ptr<InputSource> inner, std::string path)
                : RecordingInputSource(std::make_unique<Forward>(std::move(inner))), path(std::move(path)) {}
            // Saving happens on destruction, so the file is written when the last owner lets go of
            // the source.
            ~SavingRecorder() override {
                std::string err;
                if (Save(path, err)) {
                    engine::Log::Info("input recorded to " + path);
                } else {
                    engine::Log::Error(err);
                    engine::Runtime::Get().ReportExitCode(1);
                }
            }
            // The recorder takes sole ownership of its inner source, while a replay is also held
            // by RunReplay, so this adapter wraps the shared pointer. It must pass on BeginFrame
            // and finished too: the base versions would compile just as well, but a replay would
            // then never advance or never report its end.
            struct Forward : InputSource {
                explicit Forward(std::shared_ptr<InputSource> s) : s(std::move(s)) {}
                void BeginFrame() override { s->BeginFrame(); }
                bool KeyHeld(HeroKey k) const override { return s->KeyHeld(k); }
                bool KeyPressed(HeroKey k) const override { return s->KeyPressed(k); }
                bool KeyReleased(HeroKey k) const override { return s->KeyReleased(k); }
                bool PadHeld(PadButton b) const override { return s->PadHeld(b); }
                bool finished() const override { return s->finished(); }
                std::shared_ptr<InputSource> s;
            };
            std::string path;
        };
        // Each level run of the process keeps its own script.
        static int runs = 0;
        // The first run gets FILE itself, the second the name with -2. Each recorder starts
        // without frames, so its script counts from 0 even when the replay inside it is already
        // further on.
        source = std::make_shared<SavingRecorder>(source, RecordingInputSource::NumberedPath(*file, ++runs));
    }
    return source;
}
