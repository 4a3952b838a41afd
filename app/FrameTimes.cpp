// nabber --frame-times FILE: writes how long each frame really took, one line
// a frame ("milliseconds scene load"), load 1 on a frame that changed the
// scene, so a pacing check can leave the loads out.
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/core/CommandLine.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"

namespace {

bool StartFrameTimes(const std::string& path) {
    static std::FILE* out = nullptr;
    if (out) return true;
    out = std::fopen(path.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "nabber: cannot write the frame times to %s\n", path.c_str());
        return false;
    }
    using Clock = std::chrono::steady_clock;
    static Clock::time_point last{};
    static std::string scene;
    static bool firstLoad = false;
    engine::Runtime::Get().AddEndOfFrameHook([] {
        Clock::time_point now = Clock::now();
        const std::string& name = engine::Runtime::Get().activeSceneName();
        bool load = name != scene;
        scene = name;
        if (last != Clock::time_point{}) {
            double ms = std::chrono::duration<double, std::milli>(now - last).count();
            std::fprintf(out, "%.3f %s %d\n", ms, name.c_str(), load || firstLoad ? 1 : 0);
            firstLoad = false;
        } else {
            // The first scene's load has no line of its own: the first line carries it.
            firstLoad = load;
        }
        last = now;
        std::fflush(out);
    });
    return true;
}

}  // namespace

NABBER_STARTUP {
    engine::CommandLine::AddOption(
        {"--frame-times", "FILE", "write each frame's real duration in milliseconds to FILE", StartFrameTimes});
}
