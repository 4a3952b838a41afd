#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class SdlRenderDevice;
class WorldDrawable;

// Draws one frame: the main camera's view of the world (only what it sees),
// the light map over it when the scene has lights, then the screen layers.
class WorldRenderer {
public:
    struct Stats {
        int drawn = 0;     // world things drawn
        size_t visited = 0;  // looked at to find them
        int lights = 0;
        bool lightMap = false;
    };
    static Stats RenderFrame(SdlRenderDevice& device);
    // The ambient colour the global lights give (white without any light).
    static Color Ambient(bool* hasLights = nullptr);
};

}  // namespace engine
