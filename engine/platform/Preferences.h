#pragma once
#include <string>

namespace engine {

// Integer key-value preferences kept in preferences.json in the data folder,
// written at once on every change.
class Preferences {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Forgets what was read, so the next call reads the file again (tests,
    // a changed data folder).
    static void Reload();
    static std::string FilePath();
};

}  // namespace engine
