#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"
#include "engine/ui/TextFit.h"

namespace engine {

class Canvas;

// Something a canvas draws inside the object's UIRect. "raycastTarget" makes
// it catch pointers and hide what lies behind it from them, even when fully
// transparent (an invisible blocker); switch it off to let pointers through.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    // Set by a control that tints this graphic (pressed, disabled).
    Color tint = Color::White();

    Color drawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
    Rect ScreenRect() const;
    Canvas* canvas() const;
    // screen: the rectangle in pixels; scale: pixels per canvas unit.
    virtual void Draw(RenderDevice& device, const Rect& screen, float scale) = 0;
    void SetColor(Color c) { color = c; }
};

enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A sprite (or a plain rectangle without one) stretched over the rectangle.
// The override sprite, when set, shows instead of the sprite. A fill amount
// below 1 shows only that part, cut along the fill direction.
class Image : public Graphic {
public:
    SpritePtr sprite;
    SpritePtr overrideSprite;
    float fillAmount = 1;
    FillDirection fillDirection = FillDirection::LeftToRight;

    const Sprite* activeSprite() const { return overrideSprite ? overrideSprite.get() : sprite.get(); }
    void SetSprite(SpritePtr s) { sprite = std::move(s); }
    void SetOverrideSprite(SpritePtr s) { overrideSprite = std::move(s); }
    void SetFillAmount(float f);
    void Draw(RenderDevice& device, const Rect& screen, float scale) override;
};

// TrueType text inside the rectangle; "\r\n" or "\n" break lines, and with
// "wrap" so do spaces where a line would leave the box. Where the wrapped text
// still does not fit it shrinks, down to "minFontSize" (0: three fifths of
// the size). The sizes are in canvas units, so text scales with the canvas.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    int minFontSize = 0;
    bool wrap = true;
    TextAlign alignment = TextAlign::UpperLeft;

    Text() { color = Color(0.196f, 0.196f, 0.196f, 1); }
    void SetText(std::string t) { text = std::move(t); }
    void Draw(RenderDevice& device, const Rect& screen, float scale) override;
    // The size and lines it is drawn with in this rectangle (kept while nothing changes).
    const TextFit& Fit(RenderDevice& device, const Rect& screen, float scale);
    // Its full pixel size at this scale, never under its canvas's smallest.
    int PixelSize(float scale) const;

private:
    struct FitKey {
        std::string text;
        int px = -1, minPx = -1;
        bool wrap = true;
        float w = -1, h = -1;
        bool operator==(const FitKey&) const = default;
    };
    FitKey fitKey_;
    TextFit fit_;
};

}  // namespace engine
