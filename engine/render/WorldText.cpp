/*
 * Draws text at its object's position, sized by the vertical scale and the camera zoom but upright
 * whatever the object's rotation. The world index finds it through WorldBounds, an estimate made
 * without the font, while Draw measures the real text on the device. Enabling adds it to the
 * index; disabling or destroying it takes it out.
 */
#include "engine/render/WorldText.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/SdlRenderDevice.h"

namespace engine {

Rect WorldText::WorldBounds() const {
    // A generous box: the exact width is known only to the font.
    Vec2 p = transform()->position();
    Vec2 s = transform()->lossyScale();
    float lines = 1 + static_cast<float>(std::count(text.begin(), text.end(), '\n'));
    // For "EXIT" at font size 0.5 and scale 1 the box is 1.4 wide and 0.65 high. The width counts
    // the characters of all lines together, and empty text counts as one.
    float h = fontSize * 1.3f * lines * std::abs(s.y);
    float w = fontSize * 0.7f * static_cast<float>(std::max<size_t>(text.size(), 1)) * std::abs(s.x);
    return {p.x - w / 2, p.y - h / 2, w, h};
}

void WorldText::Draw(SdlRenderDevice& device, const WorldView& view) const {
    if (text.empty()) return;
    // Font size 0.5 at 32 pixels per unit gives 16 pixels. Only the vertical scale matters, and
    // its sign is dropped.
    int px = static_cast<int>(std::lround(fontSize * std::abs(transform()->lossyScale().y) * view.ppu));
    // Below 4 pixels the text is skipped before it is measured.
    if (px < 4) return;
    Vec2 c = view.ToScreen(transform()->position());
    Vec2 size = device.MeasureText(text, px);
    // The box has exactly the measured size around the object's screen position.
    Rect box{c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
    device.DrawText(text, px, color, box, alignment);
}

void WorldText::OnEnable() { WorldIndex::Get().Add(this); }
void WorldText::OnDisable() { WorldIndex::Get().Remove(this); }
WorldText::~WorldText() { WorldIndex::Get().Remove(this); }

NABBER_STARTUP {
    RegisterEnum<TextAlign>("TextAlign", {{"UpperLeft", TextAlign::UpperLeft},
                                          {"UpperCenter", TextAlign::UpperCenter},
                                          {"UpperRight", TextAlign::UpperRight},
                                          {"MiddleLeft", TextAlign::MiddleLeft},
                                          {"MiddleCenter", TextAlign::MiddleCenter},
                                          {"MiddleRight", TextAlign::MiddleRight},
                                          {"LowerLeft", TextAlign::LowerLeft},
                                          {"LowerCenter", TextAlign::LowerCenter},
                                          {"LowerRight", TextAlign::LowerRight}});
}

NABBER_COMPONENT(WorldText, "WorldText") {
    t.Field("text", &WorldText::text)
        .Field("fontSize", &WorldText::fontSize)
        .Field("color", &WorldText::color)
        .Field("sortingOrder", &WorldText::sortingOrder)
        .Field("alignment", &WorldText::alignment);
}

}  // namespace engine
