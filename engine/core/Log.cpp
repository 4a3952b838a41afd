/*
 * Writes each message to standard output and an optional file, then passes it to the attached
 * sinks. The settings sit in one process-wide state whose mutex is held while they are read or
 * changed. Sinks are kept as plain pointers and not deleted here, so an owner must remove its sink
 * before destroying it.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;
    std::vector<LogSink*> sinks;
    bool console = true;
    FILE* file = nullptr;
};
LogState& State() {
    static LogState s;
    return s;
}
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "WARNING: ";
        case LogLevel::Error: return "ERROR: ";
        default: return "";
    }
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    std::vector<LogSink*> sinks;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.console) {
            // A string_view need not end in a null character, so its length is passed as the
            // precision.
            std::fprintf(stdout, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
            std::fflush(stdout);
        }
        if (s.file) {
            std::fprintf(s.file, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
            std::fflush(s.file);
        }
        // The list is copied so that sinks run with the mutex released; a sink can then log or
        // remove itself without deadlocking.
        sinks = s.sinks;
    }
    for (auto* sink : sinks) sink->Write(level, message);
}

void Log::AddSink(LogSink* sink) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().sinks.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
    std::lock_guard<std::mutex> lock(State().mutex);
    auto& v = State().sinks;
    v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}

void Log::SetConsole(bool on) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().console = on;
}

bool Log::OpenFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().file) std::fclose(State().file);
    // Append mode keeps what the file already holds; an empty path just closes the current file
    // and counts as success.
    State().file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
    return path.empty() || State().file != nullptr;
}

void Log::CloseFile() {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().file) std::fclose(State().file);
    State().file = nullptr;
}

}  // namespace engine
