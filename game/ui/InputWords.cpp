/*
 * Swaps or hides a help text to suit touch or keyboard. Update asks for the state each frame, but
 * Refresh touches the text and targets only when that state differs from the one applied last.
 */
#include "ui/InputWords.h"

#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"

bool InputWords::Hides() const {
    const bool touch = engine::Input::touchInUse();
    if (hideOnTouch) return touch;
    if (hideWithoutKeyboard) return touch && !engine::Input::keyboardUsed();
    return false;
}

// Hidden panels do not update: they catch up when they show.
void InputWords::OnEnable() { Refresh(); }

void InputWords::Update() { Refresh(); }

void InputWords::Refresh() {
    engine::Text* text = GetComponent<engine::Text>();
    // Must come before the first SetText, or the touch words would be kept as the base text.
    if (text && !haveBase_) {
        // Taken on the first frame, after whatever filled it in when it was made.
        base_ = text->text;
        haveBase_ = true;
    }
    const bool touch = engine::Input::touchInUse();
    // Hiding needs touch, so the values are 0, 1 (touch) and 3 (touch and hidden).
    const int state = (touch ? 1 : 0) | (Hides() ? 2 : 0);
    if (state == shown_) return;
    shown_ = state;
    const bool hide = Hides();
    if (targets.empty()) {
        if (text) {
            // Only the text is disabled; the object stays active, so Update can bring it back.
            text->SetEnabled(!hide);
            text->SetText(touch && !touchText.empty() ? touchText : base_);
        }
        return;
    }
    for (auto& t : targets)
        if (engine::GameObject* go = t.get()) go->SetActive(!hide);
    if (text) text->SetText(touch && !touchText.empty() ? touchText : base_);
}

NABBER_COMPONENT(InputWords, "InputWords") {
    t.Field("touchText", &InputWords::touchText)
        .Field("hideOnTouch", &InputWords::hideOnTouch)
        .Field("hideWithoutKeyboard", &InputWords::hideWithoutKeyboard)
        .Field("targets", &InputWords::targets);
}
