/*
 * Breaks text into lines and looks for the largest pixel size at which the block fits its box.
 * FitText drives this: for each size it takes lines from WrapText, or just the hard line breaks
 * when wrapping is off, and measures them joined. Placed relies on the size stored by that last
 * measurement.
 */
#include "engine/ui/TextFit.h"

#include <algorithm>

namespace engine {
namespace {
// Returns at least one line: empty text gives one empty line, and a trailing newline adds another.
std::vector<std::string> HardLines(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n') {
            out.push_back(cur);
            cur.clear();
            continue;
        }
        cur += text[i];
    }
    out.push_back(cur);
    return out;
}

// Half a pixel of slack: measuring rounds to whole pixels.
constexpr float kSlack = 0.5f;
}  // namespace

std::string TextFit::joined() const {
    std::string s;
    for (size_t i = 0; i < lines.size(); ++i) s += (i ? "\n" : "") + lines[i];
    return s;
}

Rect TextFit::Placed(const Rect& box, TextAlign align) const {
    int a = static_cast<int>(align);
    // Reads the alignment as row * 3 + column, so TextAlign must keep that order: 5 gives column 2
    // and row 1, the right edge at middle height.
    int col = a % 3, row = a / 3;
    float x = col == 0 ? box.x : col == 1 ? box.x + (box.w - size.x) / 2 : box.x + box.w - size.x;
    float y = row == 0 ? box.y : row == 1 ? box.y + (box.h - size.y) / 2 : box.y + box.h - size.y;
    return {x, y, size.x, size.y};
}

std::vector<std::string> WrapText(RenderDevice& device, const std::string& text, int pixelSize, float maxWidth) {
    std::vector<std::string> out;
    for (const std::string& line : HardLines(text)) {
        if (line.empty() || device.MeasureText(line, pixelSize).x <= maxWidth + kSlack) {
            out.push_back(line);
            continue;
        }
        std::string cur;
        size_t i = 0;
        while (i < line.size()) {
            size_t end = line.find(' ', i);
            if (end == std::string::npos) end = line.size();
            std::string word = line.substr(i, end - i);
            i = end + 1;
            // Repeated spaces collapse to one here, but lines that already fit keep theirs.
            if (word.empty()) continue;
            std::string trial = cur.empty() ? word : cur + " " + word;
            // A word wider than the box is not split; it gets a line of its own.
            if (!cur.empty() && device.MeasureText(trial, pixelSize).x > maxWidth + kSlack) {
                out.push_back(cur);
                cur = word;
            } else {
                cur = trial;
            }
        }
        out.push_back(cur);
    }
    return out;
}

TextFit FitText(RenderDevice& device, const std::string& text, int pixelSize, int minPixelSize, Vec2 box, bool wrap) {
    TextFit fit;
    // Keeps the floor between 1 and the starting size, so the loop ends: size 20 with floor 30
    // tries 20 once.
    minPixelSize = std::clamp(minPixelSize, 1, std::max(1, pixelSize));
    for (int px = std::max(1, pixelSize);; --px) {
        fit.pixelSize = px;
        fit.lines = wrap ? WrapText(device, text, px, box.x) : HardLines(text);
        fit.wrapped = wrap && fit.lines.size() != HardLines(text).size();
        fit.size = device.MeasureText(fit.joined(), px);
        fit.fits = fit.size.x <= box.x + kSlack && fit.size.y <= box.y + kSlack;
        if (fit.fits || px <= minPixelSize) return fit;
    }
}

}  // namespace engine
