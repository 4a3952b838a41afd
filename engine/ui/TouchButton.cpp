/*
 * Turns the screen area around a UI element into a held gamepad button and tints the element's
 * graphic while it is down. Enabling registers a touch zone with Input, whose callback judges a
 * point against the grown rectangle and the windows above it. LateUpdate then polls that zone and
 * mirrors its state into the tint. Disabling removes the zone again, with zone_ at 0 standing for
 * none.
 */
#include "engine/ui/TouchButton.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Scaling keeps the centre: a 100 by 50 element at (200, 300) with hitScale 1.4 gives 140 by 70 at
// (180, 290). A negative scale counts as 0.
Rect TouchButton::HitRect() const {
    Rect r = LayoutScreenRect(gameObject());
    float k = std::max(0.0f, hitScale);
    float w = r.w * k, h = r.h * k;
    return {r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h};
}

bool TouchButton::isPressed() const { return zone_ != 0 && Input::IsZonePressed(zone_); }

void TouchButton::OnEnable() {
    // A second zone would overwrite the id of the first, which could then no longer be removed.
    if (zone_) return;
    // A window over the control (a tutorial's OK button, say) keeps the press to itself.
    zone_ = Input::AddTouchZone(button, [this](Vec2 p) {
        return isActiveAndEnabled() && HitRect().Contains(p) && !Canvas::IsCovered(gameObject(), p);
    });
}

// Also run by OnDestroy: the zone's callback holds this, so the zone must go before the component
// does. The tint is reset here because LateUpdate does not run while disabled.
void TouchButton::OnDisable() {
    if (zone_) Input::RemoveTouchZone(zone_);
    zone_ = 0;
    if (shownPressed_) {
        shownPressed_ = false;
        if (Graphic* g = GetComponent<Graphic>()) g->tint = Color::White();
    }
}

void TouchButton::LateUpdate() {
    bool pressed = isPressed();
    // The tint is written on a change of state alone, so one set by other code in between stays
    // until the next press or release.
    if (pressed == shownPressed_) return;
    shownPressed_ = pressed;
    if (Graphic* g = GetComponent<Graphic>()) g->tint = pressed ? pressedColor : Color::White();
}

NABBER_STARTUP {
    RegisterEnum<GamepadButton>("GamepadButton", {{"A", GamepadButton::A},
                                                  {"B", GamepadButton::B},
                                                  {"X", GamepadButton::X},
                                                  {"Y", GamepadButton::Y},
                                                  {"Back", GamepadButton::Back},
                                                  {"Guide", GamepadButton::Guide},
                                                  {"Start", GamepadButton::Start},
                                                  {"LeftStick", GamepadButton::LeftStick},
                                                  {"RightStick", GamepadButton::RightStick},
                                                  {"LeftShoulder", GamepadButton::LeftShoulder},
                                                  {"RightShoulder", GamepadButton::RightShoulder},
                                                  {"DpadUp", GamepadButton::DpadUp},
                                                  {"DpadDown", GamepadButton::DpadDown},
                                                  {"DpadLeft", GamepadButton::DpadLeft},
                                                  {"DpadRight", GamepadButton::DpadRight}});
}

NABBER_COMPONENT(TouchButton, "TouchButton") {
    t.Field("button", &TouchButton::button).Field("hitScale", &TouchButton::hitScale).Field("pressedColor", &TouchButton::pressedColor);
}

}  // namespace engine
