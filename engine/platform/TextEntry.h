#pragma once
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

// The platform's own way of typing into a text field: on a phone, its
// keyboard. In the browser a text box of the page lies over the field, so a
// tap on the field lands in it and the phone opens its keyboard; what is
// typed there comes back through FromPage, and while that box has the focus
// it is the only source of the field's text. Elsewhere SDL's text input
// serves (a phone build's SDL opens its keyboard on StartTextInput).
class TextEntry {
public:
    enum class PageEvent { Changed = 0, Submitted = 1, Focused = 2, Blurred = 3 };
    // What the page is told: shown with the field's rectangle (screen pixels)
    // and text, or hidden. The browser build installs the page's box; tests
    // install their own.
    using Host = std::function<void(bool shown, Rect screen, const std::string& text)>;
    static void SetHost(Host host);
    static bool hasHost();

    // The field that edits now keeps the entry up to date each frame;
    // nothing is sent while nothing changed.
    static void Show(const void* field, Rect screen, const std::string& text);
    static void Hide(const void* field);
    static const void* field();
    // The page's box is shown and has the focus.
    static bool pageOwnsText();

    // From the page: its box's value changed, Enter was pressed in it, or it
    // took or lost the focus.
    static void FromPage(const std::string& text, PageEvent event);
    // For the field that shows the entry: the page's latest text, if it
    // changed since the last call, and whether Enter was pressed.
    static bool TakeFromPage(const void* field, std::string& text, bool& submitted);
    static void Reset();
};

}  // namespace engine
