/*
 * Collects typed characters into a UTF-8 string and shows it with a blinking caret. Each frame
 * Update asks isEditing whether the field may take input, reads it from the page's text box or
 * from the keyboard, and passes it through Type, which filters all text that enters. Enabled
 * fields share a count that keeps the keyboard from feeding the gamepad until the last one is
 * disabled.
 */
#include "engine/ui/InputField.h"

#include <cctype>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/TextEntry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Navigation.h"
#include "engine/ui/Window.h"

namespace engine {

namespace {
// Bytes after the first in a UTF-8 character have the form 10xxxxxx.
bool ContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }
// Fields shown now, and whether the keyboard fed the gamepad before the first.
int holders = 0;
bool fedBefore = true;
}  // namespace

void InputField::SetText(const std::string& t) {
    text_.clear();
    // Goes through the same filter and limit as typing, so the stored text may be shorter than the
    // one given.
    Type(t);
    Refresh();
}

bool InputField::isEditing() const {
    if (!IsInteractable()) return false;
    UIPanel* own = gameObject()->GetComponentInParent<UIPanel>();
    if (own) return UINavigation::TopPanel() == own;
    return UINavigation::focused() == this;
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    if (!holdsKeyboard_) {
        holdsKeyboard_ = true;
        // Only the first holder saves the setting; a second would save the false that the first
        // had set.
        if (holders++ == 0) fedBefore = Input::keyboardFeedsGamepad();
        Input::SetKeyboardFeedsGamepad(false);
    }
    Refresh();
}

void InputField::OnDisable() {
    TextEntry::Hide(this);
    // The flag makes each field give back its hold once, so the shared count stays balanced.
    if (holdsKeyboard_) {
        holdsKeyboard_ = false;
        if (--holders == 0) Input::SetKeyboardFeedsGamepad(fedBefore);
    }
    Selectable::OnDisable();
}

// Control characters and broken UTF-8 never enter; what passes the limit is dropped whole.
void InputField::Type(const std::string& typed) {
    size_t i = 0;
    while (i < typed.size()) {
        auto c = static_cast<unsigned char>(typed[i]);
        // The lead byte tells the length: 0x41 is 1, 0xC3 is 2, 0xE2 is 3, 0xF0 is 4, and a stray
        // continuation byte is 0.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool whole = len > 0 && i + len <= typed.size();
        for (size_t k = 1; whole && k < len; ++k) whole = ContinuationByte(static_cast<unsigned char>(typed[i + k]));
        if (!whole) {
            ++i;  // a stray or cut-off byte is not a character
            continue;
        }
        std::string ch = typed.substr(i, len);
        i += len;
        if (c < 0x20 || c == 0x7f) continue;
        if (lettersAndDigitsOnly && !(len == 1 && std::isalnum(c))) continue;
        if (upperCase && len == 1) ch[0] = static_cast<char>(std::toupper(c));
        // Counts bytes: with a limit of 4, "abc" plus a two-byte letter would be 5, so typing
        // stops there and the rest is dropped too.
        if (static_cast<int>(text_.size() + ch.size()) > characterLimit) break;
        text_ += ch;
    }
}

void InputField::Backspace() {
    if (text_.empty()) return;
    // Steps back over continuation bytes to the lead byte, so a whole character goes: for bytes 61
    // C3 A9 the cut moves from 2 to 1 and leaves 61.
    size_t cut = text_.size() - 1;
    while (cut > 0 && ContinuationByte(static_cast<unsigned char>(text_[cut]))) --cut;
    text_.resize(cut);
}

void InputField::Update() {
    bool editing = isEditing();
    if (editing) {
        bool changed = false, submit = false;
        std::string fromPage;
        bool pageSubmitted = false;
        if (TextEntry::TakeFromPage(this, fromPage, pageSubmitted)) {
            // The page's box (a phone's keyboard) is the text's source now.
            if (fromPage != text_) {
                text_.clear();
                Type(fromPage);
                changed = true;
            }
            submit = pageSubmitted;
        }
        // While the page owns the text, keys are ignored here, or a letter could enter twice.
        if (!TextEntry::pageOwnsText()) {
            const std::string& typed = Input::TextThisFrame();
            if (!typed.empty()) {
                Type(typed);
                changed = true;
            }
            if (Input::GetKeyDown(Key::Backspace)) {
                Backspace();
                changed = true;
            }
            // Enter needs the focus even inside a panel, so pressing it on another control does
            // not submit this field.
            submit = submit || (UINavigation::focused() == this && Input::GetKeyDown(Key::Return));
        }
        if (changed) UINavigation::Trace("typed", this);
        if (submit) {
            UINavigation::Trace("submit", this);
            for (auto& a : onSubmit) a.Invoke();
            submitListeners.Call();
            // A handler may have destroyed this field, so nothing below may run on it.
            if (isDestroyed()) return;
        }
        // Asked again because a submit handler may have closed the panel or moved the focus.
        if (isEditing()) TextEntry::Show(this, LayoutScreenRect(gameObject()), text_);
    } else {
        TextEntry::Hide(this);
    }
    // Shown for the first 0.6 of each second: on at 12.3, off at 12.7.
    bool caret = editing && std::fmod(Time::unscaledTime, 1.0f) < 0.6f;
    if (caret != caretShown_) {
        caretShown_ = caret;
        Refresh();
    } else if (editing) {
        Refresh();
    }
}

void InputField::Refresh() {
    // The caret exists only in the shown copy, never in text_.
    if (Text* t = textComponent.get()) t->SetText(caretShown_ ? text_ + "|" : text_);
}

NABBER_COMPONENT(InputField, "InputField") {
    t.Base("Selectable")
        .Field("textComponent", &InputField::textComponent)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("lettersAndDigitsOnly", &InputField::lettersAndDigitsOnly)
        .Field("upperCase", &InputField::upperCase)
        .Field("onSubmit", &InputField::onSubmit)
        .Property("text", &InputField::SetText);
}

}  // namespace engine
