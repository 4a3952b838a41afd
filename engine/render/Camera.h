#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// An orthographic camera: orthographicSize is half the view's height in
// world units; the width follows the screen's aspect. The first enabled
// camera is the main one.
class Camera : public Component {
public:
    float orthographicSize = 5;
    Color backgroundColor{0.05f, 0.05f, 0.08f, 1};

    static Camera* main();

    // Pixels on screen per world unit for a screen of the given height.
    float PixelsPerUnit(int screenHeight) const { return screenHeight / (2 * (orthographicSize > 0.01f ? orthographicSize : 0.01f)); }
    float aspect() const;
    // The world rectangle in view (for the current Screen size).
    Rect ViewRect() const;
    Rect ViewRect(int screenW, int screenH) const;
    // Screen pixels (origin top left, y down) and world units.
    Vec2 WorldToScreenPoint(Vec2 world) const;
    Vec2 ScreenToWorldPoint(Vec2 screen) const;
    Vec2 WorldToScreenPoint(Vec2 world, int screenW, int screenH) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;
};

}  // namespace engine
