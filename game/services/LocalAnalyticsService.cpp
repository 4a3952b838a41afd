#include "services/LocalAnalyticsService.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Storage.h"

namespace Oxlumen::NabberNed::Analytics {

namespace {
std::string IsoTime(engine::DateTime t) {
    int y, mo, d, h, mi, s;
    t.ToParts(y, mo, d, h, mi, s);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", y, mo, d, h, mi, s);
    return buf;
}

// Appends one line in one write, so lines of two games never interleave. A
// line cut off by a full disk is ended first: the file stays one event a line.
// Empty when it went through, else why not.
std::string AppendLine(const std::string& path, std::string text) {
    // Not blocking: a FIFO in the file's place must not hold the game until
    // something reads it.
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);
    struct stat st {};
    std::string why;
    if (::fstat(fd, &st) != 0) why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode)) why = "not a regular file";
    char last = '\n';
    if (why.empty() && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1) why = std::strerror(errno);
    if (why.empty()) {
        if (last != '\n') text.insert(text.begin(), '\n');
        size_t done = 0;
        while (done < text.size()) {
            ssize_t w = ::write(fd, text.data() + done, text.size() - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                why = w < 0 ? std::strerror(errno) : "nothing written";
                break;
            }
            done += static_cast<size_t>(w);
        }
    }
    if (::close(fd) != 0 && why.empty()) why = std::strerror(errno);
    return why;
}
}  // namespace

LocalAnalyticsService::LocalAnalyticsService(std::string path) : path_(std::move(path)) {}

std::string LocalAnalyticsService::FilePath() const {
    return path_.empty() ? engine::Storage::Join(engine::Storage::DataFolder(), kFileName) : path_;
}

void LocalAnalyticsService::CustomEvent(const std::string& name, const EventParameters& parameters) {
    nlohmann::json values = nlohmann::json::object();
    for (auto& entry : parameters) {
        const std::string& key = entry.first;
        std::visit([&values, &key](const auto& v) { values[key] = v; }, entry.second);
    }
    nlohmann::json line = {{"time", IsoTime(engine::Clock::UtcNow())}, {"event", name}, {"parameters", values}};
    // Texts from elsewhere may hold broken UTF-8; they are replaced, not refused.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string path = FilePath();
    engine::Storage::EnsureDataFolder();
    std::string why = AppendLine(path, text);
    if (!why.empty() && !warned_) {
        warned_ = true;  // once: a full disk must not flood the log
        engine::Log::Warning("Analytics: cannot append to " + path + " (" + why + "); events are dropped");
    }
}

}  // namespace Oxlumen::NabberNed::Analytics
