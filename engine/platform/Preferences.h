#pragma once
#include <string>

namespace engine {

// Integer (and short text) key-value preferences kept in preferences.json in the data folder,
// written at once on every change. A file that cannot be read (damaged, over
// 1 MB, values that are neither 32-bit integers nor texts of at most 2 KB) is kept aside as
// preferences.json.unreadable.<time> and said so in the log; its good values stay.
class Preferences {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    // Text values (a web address); SetString refuses texts over 2 KB.
    static std::string GetString(const std::string& key, const std::string& defaultValue = {});
    static bool SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Forgets what was read, so the next call reads the file again (tests,
    // a changed data folder).
    static void Reload();
    static std::string FilePath();
};

}  // namespace engine
