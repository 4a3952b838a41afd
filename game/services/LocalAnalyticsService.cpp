#include "services/LocalAnalyticsService.h"

#include <cstdio>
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
    // One write of a whole line in append mode, so lines never interleave.
    std::FILE* f = std::fopen(path.c_str(), "ab");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok && !warned_) {
        warned_ = true;  // once: a full disk must not flood the log
        engine::Log::Warning("Analytics: cannot append to " + path + "; events are dropped");
    }
}

}  // namespace Oxlumen::NabberNed::Analytics
