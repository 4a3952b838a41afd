#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"

namespace engine {

// How a text sits in its box: the size it is drawn at and its lines after
// wrapping. Wrapping comes first; only where the wrapped text still does not
// fit (a word wider than the box, more lines than its height holds) does the
// size shrink, one pixel at a time down to the floor. "fits" is false when
// even the floor does not fit: the text then spills (the layout check says so).
struct TextFit {
    int pixelSize = 0;
    std::vector<std::string> lines;
    Vec2 size;  // of the drawn block, pixels
    bool fits = true;
    bool wrapped = false;  // lines were broken at spaces

    std::string joined() const;
    // Where the block lands inside the box with this alignment.
    Rect Placed(const Rect& box, TextAlign align) const;
};

// Breaks "\n" (or "\r\n") lines at spaces so each is at most maxWidth wide.
std::vector<std::string> WrapText(RenderDevice& device, const std::string& text, int pixelSize, float maxWidth);

TextFit FitText(RenderDevice& device, const std::string& text, int pixelSize, int minPixelSize, Vec2 box, bool wrap);

}  // namespace engine
