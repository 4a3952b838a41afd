/*
 * Keeps one record of the text field being edited and passes it on to an installed host callback
 * or, without one, to SDL's text input. Show compares the field, rectangle and text with what was
 * last sent and calls out only on a difference; Hide ends the entry for the field that holds it.
 * Text comes back through FromPage, which stores it until the same field collects it with
 * TakeFromPage. All of them share one static State that has no lock, so calls must not overlap
 * across threads.
 */
#include "engine/platform/TextEntry.h"

#include <SDL.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace engine {
namespace {

struct State {
    TextEntry::Host host;
    bool hostChosen = false;
    const void* field = nullptr;
    Rect rect;
    std::string sent;
    bool shown = false, focused = false;
    bool pending = false, submitted = false;
    std::string fromPage;
    bool sdlStarted = false;
};

State& S() {
    static State s;
    return s;
}

#if defined(__EMSCRIPTEN__)
void PageBox(bool shown, Rect r, const std::string& text) {
    if (!shown) {
        EM_ASM({ if (Module.nabberTextEntry) Module.nabberTextEntry.hide(); });
        return;
    }
    EM_ASM({ if (Module.nabberTextEntry) Module.nabberTextEntry.show($0, $1, $2, $3, UTF8ToString($4)); }, r.x, r.y, r.w, r.h,
           text.c_str());
}
#endif

// The default host is chosen on first use. hostChosen is separate from the host itself, so an
// empty host given to SetHost stays empty and selects the SDL route.
TextEntry::Host& ActiveHost() {
    State& s = S();
    if (!s.hostChosen) {
        s.hostChosen = true;
#if defined(__EMSCRIPTEN__)
        s.host = PageBox;
#endif
    }
    return s.host;
}

// Without a page: SDL's own text input, whose rectangle tells an input
// method (or a phone's keyboard) where the field is.
void SdlEntry(bool shown, Rect r) {
    State& s = S();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (shown) {
        SDL_Rect rect{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
        SDL_SetTextInputRect(&rect);
        // sdlStarted is set only when this call turned text input on, so hiding never stops input
        // that was already running.
        if (!SDL_IsTextInputActive()) {
            SDL_StartTextInput();
            s.sdlStarted = true;
        }
    } else if (s.sdlStarted && SDL_HasScreenKeyboardSupport()) {
        // A desktop keeps its text input on for every field; a phone puts its keyboard away.
        SDL_StopTextInput();
        s.sdlStarted = false;
    }
}

}  // namespace

void TextEntry::SetHost(Host host) {
    State& s = S();
    s.host = std::move(host);
    s.hostChosen = true;
    // The new host hears of the field that edits at its next frame.
    s.shown = s.focused = s.pending = s.submitted = false;
    s.field = nullptr;
}

bool TextEntry::hasHost() { return static_cast<bool>(ActiveHost()); }

void TextEntry::Show(const void* field, Rect screen, const std::string& text) {
    State& s = S();
    const bool changed = !s.shown || s.field != field || !(s.rect == screen) || s.sent != text;
    if (!changed) return;
    // Text or a submit waiting for the previous field must not reach the new one. A moved
    // rectangle or new text on the same field keeps them.
    if (s.field != field) {
        s.pending = s.submitted = false;
        s.focused = false;
    }
    s.field = field;
    s.rect = screen;
    s.sent = text;
    s.shown = true;
    if (Host& h = ActiveHost()) h(true, screen, text);
    else SdlEntry(true, screen);
}

void TextEntry::Hide(const void* field) {
    State& s = S();
    // A field that lost the entry to another may still call Hide; the owner check keeps it from
    // closing the other's box.
    if (!s.shown || s.field != field) return;
    s.shown = false;
    s.focused = false;
    s.field = nullptr;
    s.pending = s.submitted = false;
    if (Host& h = ActiveHost()) h(false, {}, "");
    else SdlEntry(false, {});
}

const void* TextEntry::field() { return S().shown ? S().field : nullptr; }

bool TextEntry::pageOwnsText() { return S().shown && S().focused && hasHost(); }

void TextEntry::FromPage(const std::string& text, PageEvent event) {
    State& s = S();
    if (!s.shown) return;
    switch (event) {
        case PageEvent::Focused: s.focused = true; break;
        case PageEvent::Blurred: s.focused = false; break;
        // Enter also delivers the box's text, so one TakeFromPage hands over both the final text
        // and the submit.
        case PageEvent::Submitted: s.submitted = true; [[fallthrough]];
        case PageEvent::Changed:
            s.focused = true;  // typed into, so it has the focus
            s.fromPage = text;
            s.pending = true;
            break;
    }
}

bool TextEntry::TakeFromPage(const void* field, std::string& text, bool& submitted) {
    State& s = S();
    if (!s.shown || s.field != field || !(s.pending || s.submitted)) return false;
    text = s.fromPage;
    submitted = s.submitted;
    const bool had = s.pending;
    s.pending = s.submitted = false;
    return had || submitted;
}

void TextEntry::Reset() {
    State& s = S();
    // The host and its chosen mark outlive the reset; everything about the field is cleared
    // without telling the host.
    Host host = std::move(s.host);
    const bool chosen = s.hostChosen;
    s = State{};
    s.host = std::move(host);
    s.hostChosen = chosen;
}

}  // namespace engine
