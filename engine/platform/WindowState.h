#pragma once
#include <optional>
#include <string>

namespace engine {

// The window's place between runs, kept in window.json in the data folder
// (not in the save file: it belongs to this desktop, not to the progress).
struct WindowState {
    int x = 0, y = 0;          // top left corner on the desktop
    int width = 1280, height = 720;  // the windowed size, also while fullscreen
    bool fullscreen = false;

    static std::string FilePath();
    // Nothing when there is no file; a bad file is logged (naming the field)
    // and ignored, so the game opens in its default place.
    static std::optional<WindowState> Load(const std::string& path);
    bool Save(const std::string& path) const;
};

}  // namespace engine
