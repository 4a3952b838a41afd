/*
 * Draws pictures and text into the pixel rectangle each is given. Image cuts its rectangle and its
 * texture coordinates together, so a partial fill uncovers the picture instead of squashing it.
 * Text turns its font size from canvas units into pixels, has FitText choose the final size and
 * lines, and keeps that result until an input changes, so Draw and other callers of Fit share one
 * answer.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"

namespace engine {

Canvas* Graphic::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

Rect Graphic::ScreenRect() const { return LayoutScreenRect(gameObject()); }

void Image::SetFillAmount(float f) { fillAmount = std::clamp(f, 0.0f, 1.0f); }

void Image::Draw(RenderDevice& device, const Rect& screen, float) {
    Color c = drawColor();
    // The field is public and may bypass SetFillAmount, so it is clamped again here; NaN or
    // infinity counts as full.
    float f = std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 1.0f;
    if (f <= 0 || c.a <= 0) return;
    Rect dst = screen;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // v runs down the picture
    if (f < 1) {
        switch (fillDirection) {
            case FillDirection::LeftToRight: dst.w *= f; u1 = f; break;
            // The visible part sits at the far end, so the start moves as well: 200 pixels wide at
            // 0.25 shifts x by 150, keeps 50 and starts u at 0.75.
            case FillDirection::RightToLeft: dst.x += screen.w * (1 - f); dst.w *= f; u0 = 1 - f; break;
            case FillDirection::BottomToTop: dst.y += screen.h * (1 - f); dst.h *= f; v0 = 1 - f; break;
            case FillDirection::TopToBottom: dst.h *= f; v1 = f; break;
        }
    }
    const Sprite* s = activeSprite();
    if (!s) device.FillRect(dst, c);
    else if (f < 1) device.DrawSpritePart(*s, dst, u0, v0, u1, v1, c);
    else device.DrawSprite(*s, dst, c);
}

namespace {
// The smallest text size in pixels, or 0 outside a compact canvas, where it then loses every
// std::max. 11 points at 2 pixels per point make 22.
int SmallestPixels(const Text& t) {
    const Canvas* canvas = t.gameObject() ? t.gameObject()->GetComponentInParent<Canvas>() : nullptr;
    if (!canvas || !canvas->compact()) return 0;
    return static_cast<int>(std::lround(static_cast<float>(canvas->compactMinTextPoints) * Input::pixelsPerPoint()));
}
}  // namespace

int Text::PixelSize(float scale) const {
    // Never under one pixel, even when a tiny scale rounds the size to 0.
    return std::max({1, static_cast<int>(std::lround(fontSize * scale)), SmallestPixels(*this)});
}

const TextFit& Text::Fit(RenderDevice& device, const Rect& screen, float scale) {
    const int smallest = SmallestPixels(*this);
    int px = std::max({1, static_cast<int>(std::lround(fontSize * scale)), smallest});
    int floorSize = minFontSize > 0 ? minFontSize : static_cast<int>(std::lround(fontSize * 0.6f));
    // Capped at px, so a minFontSize above fontSize cannot turn the range round. Size 20 without a
    // minimum at scale 1.5 gives px 30, a floor of 12 units and minPx 18; a canvas minimum of 22
    // pixels raises minPx to 22.
    int minPx = std::min(px, std::max({1, static_cast<int>(std::lround(floorSize * scale)), smallest}));
    // Position, colour and alignment are not part of the key, so text that only moves keeps its
    // fit. A new setting that affects the fit must be added here, or stale lines would be drawn.
    FitKey key{text, px, minPx, wrap, screen.w, screen.h};
    if (!(key == fitKey_)) {
        fit_ = FitText(device, text, px, minPx, {screen.w, screen.h}, wrap);
        fitKey_ = std::move(key);
    }
    // Refers to the member, so a later call with other inputs changes what the caller holds.
    return fit_;
}

void Text::Draw(RenderDevice& device, const Rect& screen, float scale) {
    Color c = drawColor();
    if (text.empty() || c.a <= 0) return;
    const TextFit& fit = Fit(device, screen, scale);
    device.DrawText(fit.wrapped ? fit.joined() : text, fit.pixelSize, c, screen, alignment);
}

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
    RegisterEnum<FillDirection>("FillDirection", {{"LeftToRight", FillDirection::LeftToRight},
                                                  {"RightToLeft", FillDirection::RightToLeft},
                                                  {"BottomToTop", FillDirection::BottomToTop},
                                                  {"TopToBottom", FillDirection::TopToBottom}});
}

// The tint is not registered, as controls overwrite it while running.
NABBER_COMPONENT(Graphic, "Graphic") {
    t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

NABBER_COMPONENT(Image, "Image") {
    t.Base("Graphic")
        .Field("sprite", &Image::sprite)
        .Field("overrideSprite", &Image::overrideSprite)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillDirection", &Image::fillDirection);
}

NABBER_COMPONENT(Text, "Text") {
    t.Base("Graphic")
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("minFontSize", &Text::minFontSize)
        .Field("wrap", &Text::wrap)
        .Field("alignment", &Text::alignment)
        .Action("SetText", &Text::SetText);
}

}  // namespace engine
