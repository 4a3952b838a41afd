#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {

class Graphic;
class UIRect;

// Listeners added from code; each gets an id to remove it by. Safe to add or
// remove listeners while they are being called.
template <class... Args>
class Listeners {
public:
    int Add(std::function<void(Args...)> fn) {
        list_.emplace_back(next_, std::move(fn));
        return next_++;
    }
    void Remove(int id) { std::erase_if(list_, [id](auto& e) { return e.first == id; }); }
    void Clear() { list_.clear(); }
    size_t size() const { return list_.size(); }
    void Call(Args... args) const {
        auto copy = list_;
        for (auto& [id, fn] : copy) fn(args...);
    }

private:
    std::vector<std::pair<int, std::function<void(Args...)>>> list_;
    int next_ = 1;
};

// A control that takes pointers and tints its target graphic (the graphic on
// its own object unless "targetGraphic" names another) by its state.
class Selectable : public Component {
public:
    bool interactable = true;
    Color normalColor = Color::White();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    Ref<Graphic> targetGraphic;
    // Whether the keyboard and gamepad focus may land here.
    bool navigable = true;
    // Where the focus starts in its scene or panel (the first such control).
    bool firstFocus = false;

    void SetInteractable(bool on);
    void SetNormalColor(Color c);
    bool IsInteractable() const;  // interactable, enabled and on an active object
    bool isPressed() const { return pressCount_ > 0; }
    Graphic* graphic() const;

    void Awake() override;
    void OnEnable() override { ApplyTint(); }
    void OnDisable() override;

    // Called by the canvases' pointer handling.
    virtual void OnPointerDown(Vec2 screen);
    virtual void OnPointerDrag(Vec2 screen) {}
    // inside: the release is over this control.
    virtual void OnPointerUp(Vec2 screen, bool inside);
    virtual void ApplyTint();

private:
    int pressCount_ = 0;
};

// Clicks (a press and a release over the button) run the data's "onClick"
// actions and the listeners added from code.
class Button : public Selectable {
public:
    std::vector<ActionBinding> onClick;
    Listeners<> listeners;
    // Pressed by Escape or B while no panel is open: the scene's way back.
    bool cancel = false;

    int AddListener(std::function<void()> fn) { return listeners.Add(std::move(fn)); }
    void RemoveListener(int id) { listeners.Remove(id); }
    // As a click would, when interactable.
    void Click();
    void OnPointerUp(Vec2 screen, bool inside) override;
};

// An on/off switch. SetIsOn notifies the "onValueChanged" actions (which get
// the new value unless they carry an "arg") and the listeners whenever the
// value changes, from a click or from code. "graphic" (the check mark) shows
// only while on.
class Toggle : public Selectable {
public:
    bool isOn = true;  // read freely; change through SetIsOn so listeners hear of it
    Ref<Graphic> checkmark;
    std::vector<ActionBinding> onValueChanged;
    Listeners<bool> listeners;

    int AddListener(std::function<void(bool)> fn) { return listeners.Add(std::move(fn)); }
    void RemoveListener(int id) { listeners.Remove(id); }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void Awake() override;
    void OnPointerUp(Vec2 screen, bool inside) override;

private:
    void ShowCheckmark();
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue, dragged along the slider's
// rectangle. SetValue notifies the "onValueChanged" actions and listeners
// whenever the value changes, from a drag or from code. "fillRect" stretches
// and "handleRect" moves with the value.
class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;  // read freely; change through SetValue
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<UIRect> fillRect;
    Ref<UIRect> handleRect;
    std::vector<ActionBinding> onValueChanged;
    Listeners<float> listeners;

    int AddListener(std::function<void(float)> fn) { return listeners.Add(std::move(fn)); }
    void RemoveListener(int id) { listeners.Remove(id); }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * n); }

    void Awake() override;
    void OnPointerDown(Vec2 screen) override;
    void OnPointerDrag(Vec2 screen) override;
    // A slider that cannot be moved greys its fill and handle too.
    void ApplyTint() override;

private:
    float Clamp(float v) const;
    void FromPointer(Vec2 screen);
    void UpdateVisuals();
};

}  // namespace engine
