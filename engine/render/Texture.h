#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// Pictures in memory (RGBA, 8 bits a channel), shared by every renderer.
// A handle stays valid for the run; each device makes its own GPU or
// software texture from it when first drawn.
class TextureStore {
public:
    struct Image {
        int w = 0, h = 0;
        std::vector<uint32_t> rgba;  // row-major, 0xRRGGBBAA
    };
    static int Add(Image image);
    static const Image* Get(int handle);
    static int count();
};

}  // namespace engine
