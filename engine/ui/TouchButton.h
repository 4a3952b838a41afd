#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

// An on-screen control that holds a button of the virtual gamepad while any
// finger or the mouse presses it. The hit area is the element's rectangle
// grown by "hitScale" about its centre, so a thumb that lands a little off the
// art still counts. A graphic drawn over the control that catches pointers
// (a window) takes the press instead. While held it tints the graphic on its
// object by "pressedColor".
class TouchButton : public Component {
public:
    GamepadButton button = GamepadButton::A;
    float hitScale = 1.4f;
    Color pressedColor{0.7f, 0.7f, 0.7f, 1};

    Rect HitRect() const;  // screen pixels
    bool isPressed() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }
    void LateUpdate() override;

private:
    int zone_ = 0;
    bool shownPressed_ = false;
};

}  // namespace engine
