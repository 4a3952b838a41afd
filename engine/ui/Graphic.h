#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"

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

// TrueType text inside the rectangle; "\r\n" or "\n" break lines. The size
// is in canvas units, so text scales with the canvas.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAlign alignment = TextAlign::UpperLeft;

    Text() { color = Color(0.196f, 0.196f, 0.196f, 1); }
    void SetText(std::string t) { text = std::move(t); }
    void Draw(RenderDevice& device, const Rect& screen, float scale) override;
};

}  // namespace engine
