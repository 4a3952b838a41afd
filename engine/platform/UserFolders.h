#pragma once
#include <string>

namespace engine {

// The desktop's folders for the player's own files.
class UserFolders {
public:
    // The pictures folder: XDG_PICTURES_DIR from $XDG_CONFIG_HOME/user-dirs.dirs
    // (~/.config/user-dirs.dirs), else ~/Pictures. Created when missing; empty
    // (with the reason in error) when it cannot be.
    static std::string Pictures(std::string* error = nullptr);
    // A new file name in folder for a screenshot taken now
    // ("<product name> 2026-12-25 03-41-07.png"; "... (2).png" when that is taken).
    static std::string NewScreenshotPath(const std::string& folder);
};

}  // namespace engine
