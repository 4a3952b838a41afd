/*
 * Reads and writes the window's place as a small JSON file through Storage. Load checks each field
 * as it goes, so the caller gets a complete state within the limits or nothing at all, and Save
 * relies on the atomic write to keep the earlier file when it fails.
 */
#include "engine/platform/WindowState.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Storage.h"

namespace engine {

std::string WindowState::FilePath() { return Storage::Join(Storage::DataFolder(), "window.json"); }

std::optional<WindowState> WindowState::Load(const std::string& path) {
    // A missing file is normal before the first Save and gives no warning.
    if (!Storage::Exists(path)) return std::nullopt;
    std::vector<uint8_t> bytes;
    std::string err;
    if (!Storage::ReadAll(path, bytes, &err, 4096)) {
        Log::Warning("window state not restored: " + err);
        return std::nullopt;
    }
    WindowState s;
    // Names the field being read for the message in the catch block; still empty when the parse
    // itself fails.
    std::string field;
    try {
        auto j = nlohmann::json::parse(bytes.begin(), bytes.end());
        auto number = [&](const char* name, int lo, int hi) {
            field = name;
            const auto& v = j.at(name);
            // Compared as long long, before the narrowing to int. 1280.0 is refused too, since the
            // parser stores it as a floating-point number.
            if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi)
                throw std::out_of_range("not a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
            return static_cast<int>(v.get<long long>());
        };
        s.x = number("x", -65536, 65536);
        s.y = number("y", -65536, 65536);
        s.width = number("width", 160, 16384);
        s.height = number("height", 120, 16384);
        field = "fullscreen";
        // get throws unless the value is true or false, so 1 is refused.
        s.fullscreen = j.at("fullscreen").get<bool>();
    } catch (const std::exception& e) {
        Log::Warning("window state not restored: " + path + (field.empty() ? "" : ", field \"" + field + "\"") + ": " + e.what());
        return std::nullopt;
    }
    return s;
}

bool WindowState::Save(const std::string& path) const {
    nlohmann::json j = {{"x", x}, {"y", y}, {"width", width}, {"height", height}, {"fullscreen", fullscreen}};
    std::string err;
    if (!Storage::WriteAtomic(path, j.dump(2) + "\n", &err)) {
        Log::Warning("window state not kept: " + err);
        return false;
    }
    return true;
}

}  // namespace engine
