#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// An orthographic camera: orthographicSize is half the view's height in
// world units; the width follows the screen's aspect. A minimumWidth above 0
// widens a view that would be narrower (a tall screen then sees more height
// instead of losing the sides). The first enabled camera is the main one.
class Camera : public Component {
public:
    float orthographicSize = 5;
    float minimumWidth = 0;
    Color backgroundColor{0.05f, 0.05f, 0.08f, 1};

    static Camera* main();

    // Half the view's height in world units on a screen of this size.
    float HalfHeight(int screenW, int screenH) const;
    float HalfHeight() const;
    // Pixels on screen per world unit for a screen of the given size.
    float PixelsPerUnit(int screenW, int screenH) const { return screenH / (2 * HalfHeight(screenW, screenH)); }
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
