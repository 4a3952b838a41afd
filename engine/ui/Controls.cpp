/*
 * Turns pointer events into the states of the basic controls: pressed tints, clicks, switches and
 * slider values. Pointer calls go through Selectable, which counts presses and recolours its
 * graphic; the derived controls run that base step first and then act on the event. SetIsOn and
 * SetValue store the new value and update the visuals before they run the data's bindings, then
 * the code's listeners, while the WithoutNotify variants stop after the visuals. The blocks at the
 * end register fields and actions by name.
 */
#include "engine/ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Navigation.h"

namespace engine {

// ---- Selectable ----

Graphic* Selectable::graphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

bool Selectable::IsInteractable() const { return interactable && isActiveAndEnabled(); }

void Selectable::ApplyTint() {
    Graphic* g = graphic();
    if (!g) return;
    // The plain flag is tested, not IsInteractable, so switching the component off does not grey
    // it. It comes before the press, so a disabled control never shows pressedColor.
    if (!interactable) g->tint = disabledColor;
    else if (isPressed()) g->tint = pressedColor;
    else g->tint = normalColor;
}

void Selectable::SetInteractable(bool on) {
    interactable = on;
    // Forgets held presses, so a control enabled again mid-press starts with its normal colour.
    if (!on) pressCount_ = 0;
    ApplyTint();
}

void Selectable::SetNormalColor(Color c) {
    normalColor = c;
    ApplyTint();
}

void Selectable::Awake() { ApplyTint(); }

void Selectable::OnDisable() {
    // Without this reset a control hidden mid-press could still count as pressed when it returns.
    pressCount_ = 0;
    ApplyTint();
}

void Selectable::OnPointerDown(Vec2) {
    // A count rather than a flag: with two pointers down, the first release leaves 1 and the
    // control stays pressed.
    ++pressCount_;
    ApplyTint();
}

void Selectable::OnPointerUp(Vec2, bool) {
    // A release can arrive after the count was reset, so it stops at 0 instead of going negative
    // and swallowing the next press.
    pressCount_ = std::max(0, pressCount_ - 1);
    ApplyTint();
}

// ---- Button ----

void Button::Click() {
    if (!IsInteractable()) return;
    UINavigation::Trace("click", this);
    auto bindings = onClick;  // a handler may rebind the button
    for (const ActionBinding& b : bindings) b.Invoke();
    listeners.Call();
}

void Button::OnPointerUp(Vec2 screen, bool inside) {
    // The press ends first, so click handlers no longer see this pointer in isPressed.
    Selectable::OnPointerUp(screen, inside);
    if (inside) Click();
}

// ---- Toggle ----

void Toggle::Awake() {
    Selectable::Awake();
    ShowCheckmark();
}

void Toggle::ShowCheckmark() {
    if (Graphic* g = checkmark.get()) g->SetEnabled(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    ShowCheckmark();
}

void Toggle::SetIsOn(bool on) {
    // Setting the same value again is silent, which also lets two toggles that mirror each other
    // settle instead of calling back and forth.
    if (on == isOn) return;
    SetIsOnWithoutNotify(on);
    UINavigation::Trace(on ? "on" : "off", this);
    auto bindings = onValueChanged;
    for (const ActionBinding& b : bindings) {
        // A binding without its own argument receives the new state; one that carries an argument
        // keeps it.
        if (b.arg.isNull()) b.Invoke(Data(on));
        else b.Invoke();
    }
    listeners.Call(on);
}

void Toggle::OnPointerUp(Vec2 screen, bool inside) {
    Selectable::OnPointerUp(screen, inside);
    if (inside && IsInteractable()) SetIsOn(!isOn);
}

// ---- Slider ----

float Slider::Clamp(float v) const {
    // The limits may be given in either order, but std::clamp needs the lower one first: 10 and 0
    // still accept 0 to 10.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero.
    if (maxValue == minValue) return 0;
    // Reversed limits work too: from 10 to 0, a value of 7 gives (7 - 10) / (0 - 10) = 0.3.
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetValueWithoutNotify(float v) {
    if (!std::isfinite(v)) return;
    value = Clamp(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    // NaN would pass through the clamp and then differ from every value, itself included.
    if (!std::isfinite(v)) return;
    float nv = Clamp(v);
    // Compared after clamping and rounding, so dragging on past an end, or from 3.1 to 3.4 with
    // whole numbers, notifies nobody.
    if (nv == value) return;
    SetValueWithoutNotify(nv);
    if (UINavigation::tracing()) UINavigation::Trace("value " + Format::Float(value), this);
    auto bindings = onValueChanged;
    for (const ActionBinding& b : bindings) {
        // Reads the member each time, so if an earlier handler moved the slider, later ones get
        // the newest value.
        if (b.arg.isNull()) b.Invoke(Data(value));
        else b.Invoke();
    }
    listeners.Call(value);
}

void Slider::Awake() {
    Selectable::Awake();
    // Brings a value set directly in the field within the limits, without notifying.
    SetValueWithoutNotify(std::isfinite(value) ? value : minValue);
}

void Slider::UpdateVisuals() {
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    float n = normalizedValue();
    auto axis = [horizontal](Vec2& v) -> float& { return horizontal ? v.x : v.y; };
    if (UIRect* f = fillRect.get()) {
        // At n = 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed.
        axis(f->anchorMin) = reversed ? 1 - n : 0;
        axis(f->anchorMax) = reversed ? 1 : n;
    }
    if (UIRect* h = handleRect.get()) {
        float at = reversed ? 1 - n : n;
        axis(h->anchorMin) = at;
        axis(h->anchorMax) = at;
    }
}

void Slider::FromPointer(Vec2 p) {
    Rect r = LayoutScreenRect(gameObject());
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    // Screen y grows downwards while the vertical value grows upwards, so the distance is taken
    // from the bottom edge: top 100, height 200 and pointer 250 give (300 - 250) / 200 = 0.25. An
    // empty rectangle gives 0.
    float t = horizontal ? (r.w > 0 ? (p.x - r.x) / r.w : 0) : (r.h > 0 ? (r.y + r.h - p.y) / r.h : 0);
    t = std::clamp(t, 0.0f, 1.0f);
    SetNormalizedValue(reversed ? 1 - t : t);
}

void Slider::OnPointerDown(Vec2 screen) {
    Selectable::OnPointerDown(screen);
    if (IsInteractable()) FromPointer(screen);
}

void Slider::ApplyTint() {
    Selectable::ApplyTint();
    // White leaves the parts' own colours alone, since drawColor multiplies by the tint.
    const Color tint = interactable ? Color::White() : disabledColor;
    for (UIRect* part : {fillRect.get(), handleRect.get()})
        if (part)
            if (Graphic* g = part->GetComponent<Graphic>()) g->tint = tint;
}

void Slider::OnPointerDrag(Vec2 screen) {
    if (IsInteractable()) FromPointer(screen);
}

NABBER_STARTUP {
    RegisterEnum<SliderDirection>("SliderDirection", {{"LeftToRight", SliderDirection::LeftToRight},
                                                      {"RightToLeft", SliderDirection::RightToLeft},
                                                      {"BottomToTop", SliderDirection::BottomToTop},
                                                      {"TopToBottom", SliderDirection::TopToBottom}});
}

NABBER_COMPONENT(Selectable, "Selectable") {
    t.Field("interactable", &Selectable::interactable)
        .Field("normalColor", &Selectable::normalColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("navigable", &Selectable::navigable)
        .Field("firstFocus", &Selectable::firstFocus)
        .Action("SetInteractable", &Selectable::SetInteractable)
        .Action("SetNormalColor", &Selectable::SetNormalColor);
}

NABBER_COMPONENT(Button, "Button") {
    t.Base("Selectable").Field("onClick", &Button::onClick).Field("cancel", &Button::cancel).Action("Click", &Button::Click);
}

NABBER_COMPONENT(Toggle, "Toggle") {
    // The checkmark member is registered under the name "graphic"; data that uses that name
    // depends on this pairing.
    t.Base("Selectable")
        .Field("isOn", &Toggle::isOn)
        .Field("graphic", &Toggle::checkmark)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Action("SetIsOn", &Toggle::SetIsOn);
}

NABBER_COMPONENT(Slider, "Slider") {
    t.Base("Selectable")
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("value", &Slider::value)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Action("SetValue", &Slider::SetValue);
}

}  // namespace engine
