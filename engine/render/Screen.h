#pragma once

namespace engine {

// Size of the picture the game draws into, in pixels. The backend sets it
// (the window's drawable size, or the off-screen surface); 1280x720 until then.
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int w, int h);
};

}  // namespace engine
