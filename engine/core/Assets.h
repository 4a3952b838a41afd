#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Where the game's data lives. Searched in order: $NABBER_ASSETS, then the
// installed data (share/nabber-ned beside the executable's bin/) alone, or
// else the folders beside the executable, the build tree and the source tree.
class Assets {
public:
    // Called once at start with argv[0]; safe to skip (tests).
    static void Init(const std::string& executablePath);
    static const std::vector<std::string>& Roots();
    // Full path of a file under one of the roots.
    static std::optional<std::string> Find(const std::string& relative);
    static bool ReadText(const std::string& fullPath, std::string& out);
    // Adds a root searched before the others (tests with fixture data).
    static void AddRoot(const std::string& dir, bool front = true);
    static void RemoveRoot(const std::string& dir);
};

}  // namespace engine
