/*
 * Serves integer preferences from a map in memory that is filled from a JSON file on first use.
 * Lookups and changes call EnsureLoaded first, and a change then writes the whole map back through
 * Save. Reload merely clears the loaded flag, so the next access reads the file again.
 */
#include "engine/platform/Preferences.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Storage.h"

namespace engine {
namespace {
struct PrefState {
    bool loaded = false;
    std::string folder;
    std::map<std::string, int> values;
};
PrefState& State() {
    static PrefState s;
    return s;
}

void EnsureLoaded() {
    auto& s = State();
    // Comparing the folder makes a changed data folder cause a fresh read even without Reload.
    if (s.loaded && s.folder == Storage::DataFolder()) return;
    // Set before reading, so a missing or unreadable file counts as an empty set and is not tried
    // again on each call.
    s.loaded = true;
    s.folder = Storage::DataFolder();
    s.values.clear();
    std::string text;
    if (!Storage::Exists(Preferences::FilePath()) || !Assets::ReadText(Preferences::FilePath(), text)) return;
    try {
        auto j = nlohmann::json::parse(text);
        // Entries that are not integers are skipped, and the next Save, which writes just the map,
        // leaves them out of the file.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.value().is_number_integer()) s.values[it.key()] = it.value().get<int>();
    } catch (const std::exception& e) {
        Log::Warning("Preferences: " + Preferences::FilePath() + " is unreadable (" + e.what() + "); starting empty");
    }
}

void Save() {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : State().values) j[k] = v;
    std::string err;
    Storage::EnsureDataFolder();
    // A failed write is logged and not reported to the caller; the new value still holds in
    // memory.
    if (!Storage::WriteAtomic(Preferences::FilePath(), j.dump(2) + "\n", &err)) Log::Error("Preferences: " + err);
}
}  // namespace

std::string Preferences::FilePath() { return Storage::Join(Storage::DataFolder(), "preferences.json"); }

int Preferences::GetInt(const std::string& key, int defaultValue) {
    EnsureLoaded();
    auto it = State().values.find(key);
    return it == State().values.end() ? defaultValue : it->second;
}

void Preferences::SetInt(const std::string& key, int value) {
    EnsureLoaded();
    State().values[key] = value;
    Save();
}

bool Preferences::HasKey(const std::string& key) {
    EnsureLoaded();
    return State().values.count(key) != 0;
}

void Preferences::DeleteKey(const std::string& key) {
    EnsureLoaded();
    // An absent key changes nothing, so the file is not rewritten.
    if (State().values.erase(key)) Save();
}

void Preferences::DeleteAll() {
    EnsureLoaded();
    State().values.clear();
    Save();
}

void Preferences::Reload() { State().loaded = false; }

}  // namespace engine
