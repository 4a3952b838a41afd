#pragma once
#include <functional>

namespace engine {

// Size of the picture the game draws into, in pixels. The backend sets it
// (the window's drawable size, or the off-screen surface); 1280x720 until then.
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int w, int h);

    // Fullscreen on a platform with a window; without one (headless) the
    // switch does nothing and fullScreen() stays false. The backend installs
    // the switch (set: on or off, returns whether it took) and the query.
    static bool fullScreen();
    static bool SetFullScreen(bool on);
    static bool hasFullScreenSwitch();
    static void InstallFullScreenSwitch(std::function<bool(bool)> set, std::function<bool()> query);
};

}  // namespace engine
