/*
 * Holds settings in two maps, one for integers and one for texts, and mirrors them to a JSON file.
 * Calls that look up or change a key run EnsureLoaded before touching the maps; it reads the file
 * once per data folder. A change then goes through Save, which rewrites the whole file. A key
 * lives in one map at a time, because each setter erases it from the other. Loading sets readOnly
 * when the file on disk must stay, and Save then does nothing, so changes last only in memory.
 */
#include "engine/platform/Preferences.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Storage.h"

namespace engine {
namespace {
struct PrefState {
    bool loaded = false;
    // The data folder the maps were read from; when it differs from the current one, EnsureLoaded
    // starts over.
    std::string folder;
    std::map<std::string, int> values;
    std::map<std::string, std::string> texts;
    bool readOnly = false;  // the file on disk could not be kept aside: never overwrite it
};
PrefState& State() {
    static PrefState s;
    return s;
}

// A preferences file holds a few dozen keys; anything larger is not one.
constexpr size_t kMaxFileBytes = 1 << 20;
// A text value is a short setting (a web address), not a document.
constexpr size_t kMaxTextBytes = 2048;

// Declared early because EnsureLoaded calls it after leaving values out.
void Save();

// UTC in fixed-width fields, so names sort by time: 5 March 2031, 07:08:09 gives 20310305-070809.
std::string Stamp() {
    int y, mo, d, h, mi, sec;
    Clock::UtcNow().ToParts(y, mo, d, h, mi, sec);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", y, mo, d, h, mi, sec);
    return buf;
}

// Moves a file the game cannot use out of the way, so the next write does not
// destroy what the player may still want from it.
void KeepAside(const std::string& path, const std::string& why) {
    std::string base = path + ".unreadable." + Stamp(), aside = base;
    // Files set aside within the same second share a stamp: the second gets -2, the third -3.
    for (int n = 2; Storage::Exists(aside); ++n) aside = base + "-" + std::to_string(n);
    std::string err;
    if (Storage::Rename(path, aside, &err))
        Log::Warning("Preferences: " + path + " " + why + "; kept as " + aside);
    else
        Log::Error("Preferences: " + path + " " + why + ", and it cannot be kept aside (" + err +
                   "); the preferences are not written this run");
    // Reads the outcome from err, so it relies on Rename filling err exactly when it fails.
    State().readOnly = !err.empty();
}

void EnsureLoaded() {
    auto& s = State();
    if (s.loaded && s.folder == Storage::DataFolder()) return;
    // Set before the early returns below, so a bad file is dealt with and logged once, not on
    // every call.
    s.loaded = true;
    s.readOnly = false;
    s.folder = Storage::DataFolder();
    s.values.clear();
    s.texts.clear();
    const std::string path = Preferences::FilePath();
    std::error_code ec;
    // No file is the normal first run: the maps stay empty and the first Save creates it.
    if (!std::filesystem::exists(path, ec)) return;
    if (!std::filesystem::is_regular_file(path, ec)) {
        // A folder or a device in its place is left alone, and never written over.
        Log::Error("Preferences: " + path + " is not a regular file; the preferences are not written this run");
        s.readOnly = true;
        return;
    }
    // The size is checked before anything is read into memory. If it cannot be found out, ReadAll
    // still applies the same limit.
    if (auto size = std::filesystem::file_size(path, ec); !ec && size > kMaxFileBytes) {
        KeepAside(path, "is refused (" + std::to_string(size) + " bytes, more than the " +
                            std::to_string(kMaxFileBytes) + " a preferences file may have)");
        return;
    }
    std::vector<uint8_t> bytes;
    std::string err;
    if (!Storage::ReadAll(path, bytes, &err, kMaxFileBytes)) {
        // A failed read says nothing about the contents, so the file stays in place and only
        // writing stops.
        Log::Error("Preferences: " + err + "; the preferences are not written this run");
        s.readOnly = true;
        return;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(bytes.begin(), bytes.end());
    } catch (const std::exception& e) {
        KeepAside(path, std::string("is unreadable (") + e.what() + ")");
        return;
    }
    if (!j.is_object()) {
        KeepAside(path, "is unreadable (not a JSON object)");
        return;
    }
    std::string refused;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto& v = it.value();
        // Unsigned values are compared as unsigned: 18446744073709551615 read as int64_t would be
        // -1 and pass. 3000000000 fails the upper bound, -5 passes the signed test, and 1.0 is
        // refused because it parses as a float.
        bool fits = v.is_number_integer() && (v.is_number_unsigned()
                                                  ? v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)
                                                  : v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX);
        if (fits) s.values[it.key()] = static_cast<int>(v.get<int64_t>());
        else if (v.is_string() && v.get_ref<const std::string&>().size() <= kMaxTextBytes) s.texts[it.key()] = v.get<std::string>();
        else refused += (refused.empty() ? "" : ", ") + it.key() + " = " + v.dump();
    }
    if (refused.empty()) return;
    // The good values stay; the file as it was is kept for the rest.
    KeepAside(path, "holds values that are not 32-bit integers or short texts (" + refused + "), which are left out");
    // The file has just been moved away, so the good values are written back now; otherwise the
    // next load would find nothing.
    if (!s.readOnly && (!s.values.empty() || !s.texts.empty())) Save();
}

void Save() {
    if (State().readOnly) return;
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : State().values) j[k] = v;
    for (auto& [k, v] : State().texts) j[k] = v;
    std::string err;
    Storage::EnsureDataFolder();
    // A failure is only logged. The maps keep the new value, and the next change writes everything
    // again.
    if (!Storage::WriteAtomic(Preferences::FilePath(), j.dump(2) + "\n", &err)) Log::Error("Preferences: " + err);
}
}  // namespace

std::string Preferences::FilePath() { return Storage::Join(Storage::DataFolder(), "preferences.json"); }

int Preferences::GetInt(const std::string& key, int defaultValue) {
    EnsureLoaded();
    auto it = State().values.find(key);
    // A key stored as text counts as absent here and gives the default.
    return it == State().values.end() ? defaultValue : it->second;
}

void Preferences::SetInt(const std::string& key, int value) {
    EnsureLoaded();
    State().texts.erase(key);
    State().values[key] = value;
    Save();
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
    EnsureLoaded();
    auto it = State().texts.find(key);
    return it == State().texts.end() ? defaultValue : it->second;
}

bool Preferences::SetString(const std::string& key, const std::string& value) {
    // The limit counts bytes, not letters, and exactly 2048 still fits. A true result means the
    // value was accepted, not that it reached the disk.
    if (value.size() > kMaxTextBytes) return false;
    EnsureLoaded();
    State().values.erase(key);
    State().texts[key] = value;
    Save();
    return true;
}

bool Preferences::HasKey(const std::string& key) {
    EnsureLoaded();
    return State().values.count(key) != 0 || State().texts.count(key) != 0;
}

void Preferences::DeleteKey(const std::string& key) {
    EnsureLoaded();
    // Both erases run before the sum is compared with 0, so a key in either map counts, and an
    // unknown key costs no write.
    bool had = State().values.erase(key) + State().texts.erase(key) != 0;
    if (had) Save();
}

void Preferences::DeleteAll() {
    EnsureLoaded();
    State().values.clear();
    State().texts.clear();
    Save();
}

// The old maps stay until the next load clears them; that load also resets readOnly and drops
// changes that were never written.
void Preferences::Reload() { State().loaded = false; }

}  // namespace engine
