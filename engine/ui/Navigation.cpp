/*
 * Moves a single focus among the controls of the topmost active panel, or of the canvases when no
 * panel is open, by keyboard and gamepad. Process first settles which panel is in charge, then
 * checks the focus against the controls reachable there, and only then reads the keys, so a key
 * acts on a control that was reachable when the frame's pass began. Everything shares one
 * NavState: pointer presses and SetFocus write to it between passes, and DrawFocus reads it while
 * a canvas draws.
 */
#include "engine/ui/Navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TouchButton.h"
#include "engine/ui/Window.h"

namespace engine {
namespace {

struct Remembered {
    Ref<GameObject> scope;
    Ref<Selectable> focus;
};

struct NavState {
    Ref<Selectable> focus;
    Ref<GameObject> scope;   // the panel the focus belongs to (none: the canvases)
    // Tells "no panel" apart from a panel whose Ref has since become empty. Both read as null in
    // scope, so without this flag the return to baseFocus would be missed when an open panel is
    // destroyed.
    bool hadScope = false;   // scope above was a panel
    bool visible = true;
    int lastFrame = -1;
    int cancelFrame = -2;
    Ref<Selectable> baseFocus;  // focus of the canvases while a panel is open
    std::vector<Remembered> remembered;
};

NavState& State() {
    static NavState s;
    return s;
}

std::vector<Canvas*> NavigableCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : Canvas::ActiveCanvases())
        if (c->navigation) out.push_back(c);
    return out;
}

// Controls that the focus may land on, in drawing order.
std::vector<Selectable*> Candidates(UIPanel* scope) {
    std::vector<Selectable*> out;
    // Collects the controls of one subtree that are both navigable and interactable. Process also
    // uses the resulting list to decide whether the current focus is still valid.
    auto take = [&out](GameObject* root) {
        for (Selectable* s : root->GetComponentsInChildren<Selectable>())
            if (s->navigable && s->IsInteractable()) out.push_back(s);
    };
    if (scope) {
        take(scope->gameObject());
    } else {
        auto canvases = NavigableCanvases();
        std::reverse(canvases.begin(), canvases.end());  // bottom first, as drawn
        // A canvas with on-screen controls is played, not browsed: jump is A,
        // so its loose buttons stay out of reach (its windows do not).
        for (Canvas* c : canvases)
            if (!c->gameObject()->GetComponentInChildren<TouchButton>()) take(c->gameObject());
    }
    return out;
}

Vec2 Centre(const Selectable* s) {
    Rect r = LayoutScreenRect(s->gameObject());
    return {r.x + r.w / 2, r.y + r.h / 2};
}

bool Within(const GameObject* go, const GameObject* root) {
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}

// The nearest control in a direction (screen pixels, y down), favouring ones
// straight ahead over ones off to the side.
Selectable* Neighbour(Selectable* from, Vec2 dir, const std::vector<Selectable*>& all) {
    // Directions are unit vectors along one axis, so ahead is the distance along the direction and
    // side the distance across it. Going right from (100,100), a control at (200,140) has ahead
    // 100 and side 40 and scores 180, while one at (250,100) scores 150 and wins although it is
    // farther along.
    Vec2 c = Centre(from);
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Selectable* s : all) {
        if (s == from) continue;
        Vec2 v = Centre(s) - c;
        float ahead = v.x * dir.x + v.y * dir.y;
        float side = std::fabs(v.x * dir.y - v.y * dir.x);
        // Drops controls level with or behind the start, and those too far off to the side: at 100
        // pixels ahead, up to 250 pixels sideways still counts.
        if (ahead <= 1.0f || side > ahead * 2.5f) continue;
        float score = ahead + side * 2.0f;
        // The strict comparison lets the earlier control in drawing order win a tie.
        if (score < bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

void Remember(NavState& st) {
    if (!st.focus) return;
    if (!st.hadScope) {
        st.baseFocus = st.focus;
        return;
    }
    // Entries of panels that no longer exist go first, so the list does not grow with each window
    // created and destroyed.
    std::erase_if(st.remembered, [](const Remembered& r) { return !r.scope; });
    for (Remembered& r : st.remembered)
        if (r.scope == st.scope.get()) {
            r.focus = st.focus;
            return;
        }
    st.remembered.push_back({st.scope, st.focus});
}

// The result may be null or a control that can no longer take the focus; Process checks it against
// the candidates and picks another if needed.
Selectable* Recall(const NavState& st, UIPanel* scope) {
    if (!scope) return st.baseFocus.get();
    for (const Remembered& r : st.remembered)
        if (r.scope == scope->gameObject()) return r.focus.get();
    return nullptr;
}

bool Pressed(Key k, GamepadButton b) { return Input::GetKeyDown(k) || Input::WasPressed(b); }

// Moves by 1 for whole numbers, otherwise by a tenth of the range: 0 to 5 steps by 0.5. The sign
// is flipped for right-to-left sliders, so the right key lowers their value.
void StepSlider(Slider& s, float sign) {
    float step = s.wholeNumbers ? 1.0f : (s.maxValue - s.minValue) / 10.0f;
    if (s.direction == SliderDirection::RightToLeft) sign = -sign;
    s.SetValue(s.value + sign * step);
}

}  // namespace

NABBER_STARTUP {
    CommandLine::AddOption({"--trace-ui", "", "log every click, switch, slider value, focus move, cancel and window shown or hidden", nullptr});
}

bool UINavigation::tracing() { return CommandLine::Has("--trace-ui"); }

// A subject that is null, or neither a component nor a game object, is still logged, with an empty
// path.
void UINavigation::Trace(const std::string& what, const Object* subject) {
    if (!tracing()) return;
    std::string path;
    if (auto* c = dynamic_cast<const Component*>(subject)) path = c->gameObject()->transform()->Path();
    else if (auto* g = dynamic_cast<const GameObject*>(subject)) path = g->transform()->Path();
    Log::Info("ui: " + what + " " + path);
}

void UINavigation::SetTracedText(Text* text, const std::string& value) {
    if (!text) return;
    text->SetText(value);
    if (!value.empty()) Trace("text \"" + value + "\"", text);
}

// Canvases come topmost first, so a panel on a higher canvas beats those on lower ones. Canvases
// with navigation off are passed over, and their panels never take the focus.
UIPanel* UINavigation::TopPanel() {
    for (Canvas* c : NavigableCanvases()) {
        UIPanel* top = nullptr;
        for (UIPanel* p : c->gameObject()->GetComponentsInChildren<UIPanel>())
            if (p->isActiveAndEnabled()) top = p;  // later in the tree draws on top
        if (top) return top;
    }
    return nullptr;
}

Selectable* UINavigation::focused() { return State().focus.get(); }

// Stores the control unchecked; the next Process replaces it if it is not among the candidates.
void UINavigation::SetFocus(Selectable* s) { State().focus = s; }

bool UINavigation::focusVisible() { return State().visible; }

// Turns true only once Process has handled the cancel, so code that runs earlier in the same frame
// still reads false.
bool UINavigation::cancelledThisFrame() { return State().cancelFrame == Input::frame(); }

void UINavigation::OnPointerPressed(Selectable* s) {
    NavState& st = State();
    st.visible = false;
    // A press on empty space or on a control that is not navigable hides the frame but leaves the
    // focus where it was.
    if (s && s->navigable) st.focus = s;
}

void UINavigation::Reset() { State() = NavState{}; }

void UINavigation::Process() {
    NavState& st = State();
    if (st.lastFrame == Input::frame()) return;
    st.lastFrame = Input::frame();

    // The focus follows the top panel: into a window when it opens, back to
    // where it was when the window closes.
    UIPanel* scope = TopPanel();
    GameObject* scopeObject = scope ? scope->gameObject() : nullptr;
    if (scopeObject != st.scope.get() || st.hadScope != (scope != nullptr)) {
        // Must come before scope and hadScope are overwritten, because it files the focus under
        // the panel being left.
        Remember(st);
        st.scope = scopeObject;
        st.hadScope = scope != nullptr;
        st.focus = Recall(st, scope);
    }
    auto all = Candidates(scope);
    Selectable* f = st.focus.get();
    // A focus that was hidden, disabled or left outside the scope is dropped here. The first
    // control marked firstFocus takes over, or else the first one drawn; with no candidates the
    // focus stays null.
    if (f && (std::find(all.begin(), all.end(), f) == all.end())) f = nullptr;
    if (!f && !all.empty()) {
        auto first = std::find_if(all.begin(), all.end(), [](Selectable* s) { return s->firstFocus; });
        f = first != all.end() ? *first : all.front();
    }
    st.focus = f;

    const bool up = Pressed(Key::Up, GamepadButton::DpadUp), down = Pressed(Key::Down, GamepadButton::DpadDown);
    const bool left = Pressed(Key::Left, GamepadButton::DpadLeft), right = Pressed(Key::Right, GamepadButton::DpadRight);
    const bool submit = Input::GetKeyDown(Key::Return) || Input::WasPressed(GamepadButton::A);
    const bool cancel = Pressed(Key::Escape, GamepadButton::B);
    if (up || down || left || right || submit) st.visible = true;

    if (f && (up || down || left || right)) {
        Slider* slider = dynamic_cast<Slider*>(f);
        bool horizontalSlider = slider && (slider->direction == SliderDirection::LeftToRight ||
                                           slider->direction == SliderDirection::RightToLeft);
        // Only a horizontal slider keeps left and right for itself. Up and down leave it, and a
        // vertical slider is left by all four directions without changing its value.
        if (horizontalSlider && (left || right) && !(up || down)) {
            StepSlider(*slider, right ? 1.0f : -1.0f);
        } else {
            // With several directions pressed in one frame, the first of up, down, left, right
            // decides.
            Vec2 dir = up ? Vec2{0, -1} : down ? Vec2{0, 1} : left ? Vec2{-1, 0} : Vec2{1, 0};
            if (Selectable* next = Neighbour(f, dir, all)) {
                st.focus = next;
                Trace("focus", next);
            }
        }
    }
    // Reads st.focus again rather than f, so an arrow and Enter in the same frame press the
    // control just moved to. Sliders do nothing on submit.
    if (submit && st.focus) {
        Ref<Selectable> target = st.focus;
        if (auto* b = dynamic_cast<Button*>(target.get())) b->Click();
        else if (auto* t = dynamic_cast<Toggle*>(target.get()); t && t->IsInteractable()) t->SetIsOn(!t->isOn);
    }
    if (cancel) {
        if (scope) {
            // Set before Cancel runs, so code called from there already sees cancelledThisFrame as
            // true.
            st.cancelFrame = Input::frame();
            Trace("cancel", scope);
            scope->Cancel();
        } else {
            // Only the first cancel button among the candidates is clicked. If there is none,
            // cancelFrame stays unset and scene code can still act on the key.
            for (Selectable* s : all)
                if (auto* b = dynamic_cast<Button*>(s); b && b->cancel) {
                    st.cancelFrame = Input::frame();
                    b->Click();
                    break;
                }
        }
    }
}

void UINavigation::DrawFocus(const Canvas& canvas, RenderDevice& device) {
    NavState& st = State();
    Selectable* f = st.focus.get();
    if (!st.visible || !f || !f->IsInteractable() || !canvas.navigation) return;
    // With nested canvases, only the one nearest above the control draws the frame, so it is not
    // drawn twice.
    if (!Within(f->gameObject(), canvas.gameObject()) || f->gameObject()->GetComponentInParent<Canvas>() != &canvas) return;
    Rect r = LayoutScreenRect(f->gameObject());
    float k = canvas.scaleFactor();
    // At scale 1 this gives three outlines, 4, 5 and 6 pixels outside the control; at scale 0.5
    // the minimum thickness applies and gives two, at 2 and 3 pixels.
    float pad = 4 * k, thick = std::max(2.0f, 3 * k);
    for (int i = 0; i < static_cast<int>(std::lround(thick)); ++i) {
        float g = pad + static_cast<float>(i);
        device.DrawRectOutline({r.x - g, r.y - g, r.w + 2 * g, r.h + 2 * g}, canvas.focusColor);
    }
}

}  // namespace engine
