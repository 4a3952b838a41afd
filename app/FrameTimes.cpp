// nabber --frame-times FILE: writes how long each frame really took, one line
// a frame ("milliseconds scene load"), load 1 on a frame that changed the
// scene, so a pacing check can leave the loads out.
#include "FrameTimes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/platform/OutputFile.h"

namespace {

std::string& OutPath() {
    static std::string path;
    return path;
}
// Kept in memory and written whole at the end: an hour is a few megabytes.
std::string& Lines() {
    static std::string lines;
    return lines;
}

bool StartFrameTimes(const std::string& path) {
    if (!OutPath().empty()) return true;
    std::string err;
    if (!engine::OutputFile::CheckPath(path, &err)) {
        std::fprintf(stderr, "nabber: cannot write the frame times: %s\n", err.c_str());
        return false;
    }
    OutPath() = path;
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
            char line[64];
            int n = std::snprintf(line, sizeof line, "%.3f ", ms);
            Lines().append(line, static_cast<size_t>(std::max(n, 0)));
            Lines() += name;
            Lines() += load || firstLoad ? " 1\n" : " 0\n";
            firstLoad = false;
        } else {
            // The first scene's load has no line of its own: the first line carries it.
            firstLoad = load;
        }
        last = now;
    });
    return true;
}

}  // namespace

bool FinishFrameTimes() {
    if (OutPath().empty()) return true;
    std::string err;
    if (!engine::OutputFile::Write(OutPath(), Lines(), &err)) {
        engine::Log::Error("the frame times are not written: " + err);
        return false;
    }
    return true;
}

NABBER_STARTUP {
    engine::CommandLine::AddOption(
        {"--frame-times", "FILE", "write each frame's real duration in milliseconds to FILE", StartFrameTimes});
}
