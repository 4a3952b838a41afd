#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// Drawing in screen pixels (origin top left, y down). One implementation on
// SDL2 serves both the window and the off-screen surface.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Draws a sprite into dst, tinted by color (alpha blends); flips mirror it.
    virtual void DrawSprite(const Sprite& s, const Rect& dst, Color color, bool flipX = false, bool flipY = false,
                            float angleDegrees = 0) = 0;
    // Only the part [u0,u1]x[v0,v1] (0..1 of the sprite) into dst: fill amounts.
    virtual void DrawSpritePart(const Sprite& s, const Rect& dst, float u0, float v0, float u1, float v1, Color color) = 0;
    virtual void FillRect(const Rect& dst, Color color) = 0;
    virtual void DrawRectOutline(const Rect& dst, Color color) = 0;
    virtual void DrawLine(Vec2 a, Vec2 b, Color color) = 0;
    // TrueType text; lines break at "\r\n" or "\n".
    virtual void DrawText(const std::string& text, int pixelSize, Color color, const Rect& box, TextAlign align) = 0;
    virtual Vec2 MeasureText(const std::string& text, int pixelSize) = 0;
};

// Something drawn over the world in screen space (UI canvases, debug views).
// Layers draw in ascending order after the world and its light map.
class ScreenLayer {
public:
    virtual ~ScreenLayer() = default;
    virtual int screenOrder() const { return 0; }
    virtual void DrawScreen(RenderDevice& device) = 0;
};

class ScreenLayers {
public:
    static void Add(ScreenLayer* layer);
    static void Remove(ScreenLayer* layer);
    static void DrawAll(RenderDevice& device);
};

}  // namespace engine
