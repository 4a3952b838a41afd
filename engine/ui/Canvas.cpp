/*
 * Lays out UI trees, draws them and routes pointers to their controls. Drawing and hit testing
 * both walk the tree through Placements, so a graphic is hit exactly where it is drawn: forwards
 * to draw, backwards to find the topmost. Layout works in canvas units with y up; ToScreen scales
 * to pixels and flips y. Enabled canvases share one EventState, which remembers the control each
 * pointer pressed until that pointer is released or vanishes. Rectangles are worked out afresh on
 * each call, so a moved element needs no invalidation.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Navigation.h"
#include "engine/ui/Window.h"

namespace engine {
namespace {

struct EventState {
    std::vector<Canvas*> canvases;  // in the order they were enabled
    std::map<int64_t, Ref<Selectable>> presses;  // pointer id -> control it pressed
    int lastInputFrame = -1;
};

EventState& Events() {
    static EventState s;
    return s;
}

// Stands in for a canvas size when an object has no canvas above it.
Vec2 FallbackScreen() {
    Vec2 s = Input::screenSize();
    return (s.x > 0 && s.y > 0) ? s : Vec2{800, 600};
}

struct Placed {
    Graphic* graphic;
    Rect rect;  // canvas units
};

// Graphics in drawing order with their rectangles, laid out on the way down
// so each object's rectangle is worked out once.
void Collect(const GameObject* go, const GameObject* root, const Rect& outer, std::vector<Placed>& out) {
    // The root's own UIRect is ignored below: a canvas always fills its whole size.
    if (go != root && go->GetComponent<Canvas>()) return;  // a nested canvas draws itself
    Rect r = outer;
    if (go != root)
        if (const UIRect* ui = go->GetComponent<UIRect>()) r = PlaceIn(go, *ui, outer);
    // Added before the children, so a parent's graphics draw beneath them. A disabled graphic is
    // left out, but its children are still visited.
    for (Graphic* g : go->GetComponents<Graphic>())
        if (g->enabled()) out.push_back({g, r});
    const Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        const GameObject* child = t->GetChild(i)->gameObject();
        if (child->activeSelf()) Collect(child, root, r, out);
    }
}

std::vector<Placed> Placements(const Canvas& c) {
    std::vector<Placed> out;
    if (c.gameObject()->activeInHierarchy()) {
        Vec2 s = c.size();
        Collect(c.gameObject(), c.gameObject(), {0, 0, s.x, s.y}, out);
    }
    return out;
}

// Finds the control a graphic belongs to, so a press on a button's label reaches the button. A
// disabled control gives null, but one that is merely not interactable is still returned; callers
// check that themselves.
Selectable* ControlUnder(Graphic* g) {
    if (!g) return nullptr;
    Selectable* s = g->gameObject()->GetComponentInParent<Selectable>();
    return (s && s->isActiveAndEnabled()) ? s : nullptr;
}

}  // namespace

// ---- UIRect ----

static Rect Place(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta, const Rect& p) {
    // Example in a parent of {0, 0, 800, 600}: anchors (0, 0) to (1, 0), pivot (0.5, 0), position
    // (0, 10) and sizeDelta (-40, 50) give a span of 800 by 0, a size of 760 by 50 and the pivot
    // at (400, 10), so the result is {20, 10, 760, 50}.
    Vec2 lo{p.x + anchorMin.x * p.w, p.y + anchorMin.y * p.h};
    Vec2 hi{p.x + anchorMax.x * p.w, p.y + anchorMax.y * p.h};
    Vec2 span = hi - lo;
    Vec2 size = span + sizeDelta;
    Vec2 at{lo.x + span.x * pivot.x + anchoredPosition.x, lo.y + span.y * pivot.y + anchoredPosition.y};
    return {at.x - size.x * pivot.x, at.y - size.y * pivot.y, size.x, size.y};
}

// Takes no account of a CompactRect; layout code goes through PlaceIn for that.
Rect UIRect::Layout(const Rect& p) const { return Place(anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, p); }

// The compact place applies only when the CompactRect is enabled and the canvas found above is
// compact; otherwise the UIRect decides. The cheap component check comes first, so objects without
// one skip the canvas lookup.
Rect PlaceIn(const GameObject* go, const UIRect& ui, const Rect& parent) {
    const CompactRect* c = go->GetComponent<CompactRect>();
    if (!c || !c->enabled()) return ui.Layout(parent);
    const Canvas* canvas = go->GetComponentInParent<Canvas>();
    if (!canvas || !canvas->compact()) return ui.Layout(parent);
    return Place(c->anchorMin, c->anchorMax, c->pivot, c->anchoredPosition, c->sizeDelta, parent);
}

Rect UIRect::CanvasRect() const { return LayoutCanvasRect(gameObject()); }

Canvas* UIRect::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

Rect UIRect::ScreenRect() const { return LayoutScreenRect(gameObject()); }

// Climbs to the nearest canvas, or to the top of the tree, and places each level on the way back
// down. This gives the same rectangle as Collect, but repeats the whole chain on every call.
Rect LayoutCanvasRect(const GameObject* go) {
    if (const Canvas* c = go->GetComponent<Canvas>()) {
        Vec2 s = c->size();
        return {0, 0, s.x, s.y};
    }
    const Transform* parent = go->transform()->parent();
    Rect outer;
    if (parent) {
        outer = LayoutCanvasRect(parent->gameObject());
    } else {
        Vec2 s = FallbackScreen();
        outer = {0, 0, s.x, s.y};
    }
    const UIRect* r = go->GetComponent<UIRect>();
    return r ? PlaceIn(go, *r, outer) : outer;
}

// Without a canvas one unit is one pixel, and only y is flipped.
Rect LayoutScreenRect(const GameObject* go) {
    Rect r = LayoutCanvasRect(go);
    if (const Canvas* c = go->GetComponentInParent<Canvas>()) return c->ToScreen(r);
    return {r.x, FallbackScreen().y - (r.y + r.h), r.w, r.h};
}

// ---- Canvas ----

Vec2 Canvas::screenSize() const {
    Vec2 s = Input::screenSize();
    return (s.x > 0 && s.y > 0) ? s : referenceResolution;
}

// Example: 1170 pixels at 3 per point is 390 points, under the default 540, so the canvas is
// compact. 2160 pixels at 2 per point is 1080 and is not.
bool Canvas::compact() const {
    if (compactReferenceResolution.x <= 0 || compactReferenceResolution.y <= 0) return false;
    // In points: a dense phone has many pixels and still a small screen.
    return screenSize().y / Input::pixelsPerPoint() < compactBelowHeight;
}

Vec2 Canvas::reference() const { return compact() ? compactReferenceResolution : referenceResolution; }

// Pixels per canvas unit. A 1600 by 600 screen on an 800 by 600 reference gives 1 with Expand and
// about 1.41 when matching at 0.5. The result is always finite and above zero, which size() and
// ScreenToCanvas rely on when they divide by it.
float Canvas::scaleFactor() const {
    Vec2 s = screenSize();
    // Hides the member of the same name on purpose: the rest must use the compact reference when
    // that is in force.
    const Vec2 referenceResolution = reference();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    if (screenMatchMode == ScreenMatchMode::Expand) {
        float scale = std::min(s.x / referenceResolution.x, s.y / referenceResolution.y);
        return (std::isfinite(scale) && scale > 0) ? scale : 1;
    }
    // Blend in log space, so a screen twice as wide and half as high keeps scale 1 at match 0.5.
    float m = std::clamp(match, 0.0f, 1.0f);
    float lw = std::log2(s.x / referenceResolution.x), lh = std::log2(s.y / referenceResolution.y);
    float scale = std::exp2(lw + (lh - lw) * m);
    return (std::isfinite(scale) && scale > 0) ? scale : 1;
}

Vec2 Canvas::size() const { return screenSize() / scaleFactor(); }

// The top edge in canvas units becomes the screen y: at scale 2 on a screen 1200 high, {10, 20,
// 100, 50} becomes {20, 1060, 200, 100}.
Rect Canvas::ToScreen(const Rect& r) const {
    float k = scaleFactor();
    float h = screenSize().y;
    return {r.x * k, h - (r.y + r.h) * k, r.w * k, r.h * k};
}

Vec2 Canvas::ScreenToCanvas(Vec2 p) const {
    float k = scaleFactor();
    return {p.x / k, (screenSize().y - p.y) / k};
}

std::vector<Graphic*> Canvas::GraphicsInOrder() const {
    std::vector<Graphic*> out;
    for (const Placed& p : Placements(*this)) out.push_back(p.graphic);
    return out;
}

std::vector<Canvas::PlacedGraphic> Canvas::PlacedGraphics() const {
    std::vector<PlacedGraphic> out;
    for (const Placed& p : Placements(*this)) out.push_back({p.graphic, ToScreen(p.rect)});
    return out;
}

Graphic* Canvas::Raycast(Vec2 screen) const {
    auto all = Placements(*this);
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        // Transparent graphics catch pointers too: invisible blockers are common.
        if (it->graphic->raycastTarget && ToScreen(it->rect).Contains(screen)) return it->graphic;
    return nullptr;
}

// The order matters: scaleFactor reads the screen size set here, fitting changes heights that
// Placements then reads, and the focus goes last to lie on top.
void Canvas::DrawScreen(RenderDevice& device) {
    Input::SetScreenSize(device.width(), device.height());
    float k = scaleFactor();
    ContentSizeFitter::FitAll(*this, device, k);
    for (const Placed& p : Placements(*this)) p.graphic->Draw(device, ToScreen(p.rect), k);
    UINavigation::DrawFocus(*this, device);
}

void Canvas::OnEnable() {
    if (registered_) return;
    registered_ = true;
    Events().canvases.push_back(this);
    ScreenLayers::Add(this);
}

void Canvas::OnDisable() {
    if (!registered_) return;
    registered_ = false;
    ScreenLayers::Remove(this);
    auto& ev = Events();
    std::erase(ev.canvases, this);
    // Held presses are dropped here without an OnPointerUp.
    if (ev.canvases.empty()) {  // a fresh start for the next scene
        ev.presses.clear();
        UINavigation::Reset();
    }
}

// Keeps the shared lists free of dangling pointers; after an earlier disable it does nothing.
void Canvas::OnDestroy() { OnDisable(); }

void Canvas::Update() {
    ProcessPointers();
    UINavigation::Process();
}

std::vector<Canvas*> Canvas::ActiveCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : Events().canvases)
        if (c->isActiveAndEnabled()) out.push_back(c);
    // Higher sorting order on top; among equals the later one draws last, so it is on top.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    // Reversing also turns equals around: A and B at 0 and C at 1, enabled in that order, come out
    // as C, B, A. A descending stable sort would put A above B.
    std::reverse(out.begin(), out.end());
    return out;
}

Graphic* Canvas::RaycastAll(Vec2 screen) {
    for (Canvas* c : ActiveCanvases())
        if (Graphic* g = c->Raycast(screen)) return g;
    return nullptr;
}

// Walks down from the topmost graphic, and the first that decides wins: one of the object's
// subtree means not covered, wherever the point is, and a pointer-catching one over the point
// means covered. If neither turns up, the answer is false.
bool Canvas::IsCovered(const GameObject* go, Vec2 screen) {
    auto within = [go](const GameObject* g) {
        for (const Transform* t = g->transform(); t; t = t->parent())
            if (t->gameObject() == go) return true;
        return false;
    };
    for (Canvas* c : ActiveCanvases()) {
        auto all = Placements(*c);
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (within(it->graphic->gameObject())) return false;  // what lies below does not cover it
            if (it->graphic->raycastTarget && c->ToScreen(it->rect).Contains(screen)) return true;
        }
    }
    return false;
}

void Canvas::ProcessPointers() {
    EventState& ev = Events();
    // Every canvas calls this from Update, but the pointers of a frame must be handled once.
    if (ev.lastInputFrame == Input::frame()) return;
    ev.lastInputFrame = Input::frame();
    for (const Pointer& p : Input::Pointers()) {
        if (p.pressedThisFrame) {
            Graphic* hit = RaycastAll(p.position);
            if (hit)
                if (UIPanel* w = hit->gameObject()->GetComponentInParent<UIPanel>(); w && w->bringToFrontOnPress && w->isActiveAndEnabled())
                    w->BringToFront();
            Selectable* s = ControlUnder(hit);
            // Null is passed on too, so navigation also hears of presses that hit no usable
            // control.
            UINavigation::OnPointerPressed(s && s->IsInteractable() ? s : nullptr);
            if (s && s->IsInteractable()) {
                ev.presses[p.id] = s;
                s->OnPointerDown(p.position);
            }
        }
        // Looked up even after a fresh press, so a tap that starts and ends within one frame gets
        // both its down and its up.
        auto it = ev.presses.find(p.id);
        if (it == ev.presses.end()) continue;
        // A copy, since erasing the entry would destroy the reference held in the map.
        Ref<Selectable> held = it->second;
        if (!held) {
            ev.presses.erase(it);
            continue;
        }
        if (p.releasedThisFrame) {
            // The last move before the release still counts (a slider ends where the finger left it).
            if (!p.pressedThisFrame) held->OnPointerDrag(p.position);
            // Erased by id because the drag handler may have changed the map and made the iterator
            // stale. It may also have destroyed the control, hence the second check.
            ev.presses.erase(p.id);
            if (!held) continue;
            // Inside only if the same control is topmost at the release point; sliding off it, or
            // something now covering it, gives false.
            bool inside = ControlUnder(RaycastAll(p.position)) == held.get();
            held->OnPointerUp(p.position, inside);
        } else if (p.down) {
            held->OnPointerDrag(p.position);
        }
    }
    // Pointers that vanished without a release (input reset) let go too.
    for (auto it = ev.presses.begin(); it != ev.presses.end();) {
        if (Input::FindPointer(it->first)) {
            ++it;
            continue;
        }
        Ref<Selectable> gone = it->second;
        ev.presses.erase(it);
        // No real position is left, so the control gets a point off the screen and is told the
        // release was not inside.
        if (Selectable* s = gone.get()) s->OnPointerUp({-1, -1}, false);
        it = ev.presses.begin();  // the handler may have changed the map
    }
}

NABBER_COMPONENT(UIRect, "UIRect") {
    t.Field("anchorMin", &UIRect::anchorMin)
        .Field("anchorMax", &UIRect::anchorMax)
        .Field("pivot", &UIRect::pivot)
        .Field("anchoredPosition", &UIRect::anchoredPosition)
        .Field("sizeDelta", &UIRect::sizeDelta);
}

NABBER_COMPONENT(CompactRect, "CompactRect") {
    t.Field("anchorMin", &CompactRect::anchorMin)
        .Field("anchorMax", &CompactRect::anchorMax)
        .Field("pivot", &CompactRect::pivot)
        .Field("anchoredPosition", &CompactRect::anchoredPosition)
        .Field("sizeDelta", &CompactRect::sizeDelta);
}

NABBER_STARTUP {
    RegisterEnum<ScreenMatchMode>("ScreenMatchMode", {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                                                      {"Expand", ScreenMatchMode::Expand}});
}

// registered_ is left out, being run-time state that OnEnable and OnDisable keep.
NABBER_COMPONENT(Canvas, "Canvas") {
    t.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("compactReferenceResolution", &Canvas::compactReferenceResolution)
        .Field("compactBelowHeight", &Canvas::compactBelowHeight)
        .Field("compactMinTextPoints", &Canvas::compactMinTextPoints)
        .Field("screenMatchMode", &Canvas::screenMatchMode)
        .Field("match", &Canvas::match)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("navigation", &Canvas::navigation)
        .Field("focusColor", &Canvas::focusColor);
}

}  // namespace engine
