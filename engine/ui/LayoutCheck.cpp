/*
 * Checks the layout of the active canvases and reports text that does not fit, elements that leave
 * the screen or run into each other, and touch targets that are too small. For each canvas, one
 * pass over the placed graphics tests the texts and gathers the rectangles of each control; the
 * controls are tested afterwards, singly and then in pairs. Text is measured with Text::Fit, as in
 * drawing, so the report speaks of the size and lines really used.
 */
#include "engine/ui/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Window.h"

namespace engine {
namespace {

// Rounding to whole pixels may move an edge by half a pixel.
constexpr float kTolerance = 0.75f;

// An object counts as inside itself, since the climb starts at its own transform.
bool Inside(const GameObject* go, const GameObject* root) {
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}

std::string Px(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.0f", v);
    return b;
}

std::string Box(const Rect& r) { return Px(r.x) + "," + Px(r.y) + " " + Px(r.w) + "x" + Px(r.h); }

Rect Union(const Rect& a, const Rect& b) {
    // An empty first box is the starting value, not a place. Without this, joining it to a box at
    // 50,50 of 10x10 would give 0,0 60x60.
    if (a.w <= 0 && a.h <= 0) return b;
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The shared width and height must both exceed the tolerance; they are negative for boxes that lie
// apart, and edges that merely touch do not count.
bool Overlap(const Rect& a, const Rect& b) {
    float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > kTolerance && h > kTolerance;
}

bool OnScreen(const Rect& r, float w, float h) {
    return r.x >= -kTolerance && r.y >= -kTolerance && r.x + r.w <= w + kTolerance && r.y + r.h <= h + kTolerance;
}

// The panel a control belongs to: its nearest window, else its canvas.
const GameObject* Group(const GameObject* go) {
    for (const Transform* t = go->transform(); t; t = t->parent()) {
        const GameObject* g = t->gameObject();
        if (g->GetComponent<UIPanel>() || g->GetComponent<Canvas>()) return g;
    }
    return nullptr;
}

// What one control covers, joined from its graphics: a transparent pointer catcher adds only to
// hit, a visible graphic that lets pointers through only to visible.
struct Control {
    const Selectable* selectable;
    Rect hit;      // where pointers press it
    Rect visible;  // what it draws
};

}  // namespace

// Builds the path from the object upwards, putting each parent in front: "Label", then
// "Play/Label", then "Menu/Play/Label".
std::string ObjectPath(const GameObject* go) {
    std::string path;
    for (const Transform* t = go->transform(); t; t = t->parent())
        path = t->gameObject()->name() + (path.empty() ? "" : "/" + path);
    return path;
}

LayoutReport CheckLayout(RenderDevice& device, const LayoutRules& rules) {
    LayoutReport report;
    const float W = static_cast<float>(device.width()), H = static_cast<float>(device.height());
    auto add = [&](const GameObject* go, std::string what, bool touch = false) {
        report.problems.push_back({ObjectPath(go), std::move(what), touch});
    };
    for (Canvas* canvas : Canvas::ActiveCanvases()) {
        const float scale = canvas->scaleFactor();
        std::map<const Selectable*, Control> controls;
        // Keeps the order in which controls were first met; the map is sorted by address, which
        // would make the report's order vary between runs.
        std::vector<const Selectable*> order;
        struct Drawn {
            const GameObject* go;
            Rect rect;
        };
        std::vector<Drawn> texts;
        for (const Canvas::PlacedGraphic& p : canvas->PlacedGraphics()) {
            const GameObject* go = p.graphic->gameObject();
            if (rules.within && !Inside(go, rules.within)) continue;
            // Transparent graphics are not checked as text but may still catch pointers, so they
            // stay in the loop.
            const bool seen = p.graphic->drawColor().a > 0;
            if (auto* text = dynamic_cast<Text*>(p.graphic); text && seen && !text->text.empty()) {
                const TextFit& fit = text->Fit(device, p.screen, scale);
                Rect drawn = fit.Placed(p.screen, text->alignment);
                if (!fit.fits)
                    add(go, "text " + Px(fit.size.x) + "x" + Px(fit.size.y) + " px does not fit its box " + Px(p.screen.w) + "x" +
                                Px(p.screen.h) + " even at " + std::to_string(fit.pixelSize) + " px");
                if (!OnScreen(drawn, W, H)) add(go, "text " + Box(drawn) + " lies partly off screen");
                // Compares with earlier texts only, so each pair is reported once, on the later
                // one. Texts in different groups may overlap, as when a window covers the scene.
                for (const Drawn& other : texts)
                    if (Group(other.go) == Group(go) && Overlap(other.rect, drawn))
                        add(go, "text " + Box(drawn) + " runs into " + ObjectPath(other.go));
                texts.push_back({go, drawn});
                // Zero means no text has been measured yet. The strict comparison keeps the first
                // of several equally small texts, across all canvases.
                if (report.smallestText == 0 || fit.pixelSize < report.smallestText) {
                    report.smallestText = fit.pixelSize;
                    report.smallestTextElement = ObjectPath(go);
                }
            }
            const Selectable* owner = go->GetComponentInParent<Selectable>();
            // Controls that are merely not interactable stay in: they are still drawn and must fit
            // the screen.
            if (!owner || !owner->isActiveAndEnabled()) continue;
            auto [it, fresh] = controls.try_emplace(owner, Control{owner, {}, {}});
            if (fresh) order.push_back(owner);
            if (p.graphic->raycastTarget) it->second.hit = Union(it->second.hit, p.screen);
            if (seen) it->second.visible = Union(it->second.visible, p.screen);
        }
        // Has to wait for the pass above, since a control's rectangles are complete only after its
        // last graphic.
        for (const Selectable* s : order) {
            const Control& c = controls[s];
            Rect whole = Union(c.hit, c.visible);
            if (!OnScreen(whole, W, H)) add(s->gameObject(), "control " + Box(whole) + " lies partly off screen");
            // A minimum of 0 turns this rule off, and a control without a pointer-catching graphic
            // has no target to measure. With a minimum of 44, a side of 43.5 passes by the
            // tolerance and 43 is reported.
            if (rules.minTouchTarget > 0 && s->IsInteractable() && c.hit.w > 0 &&
                (c.hit.w + kTolerance < rules.minTouchTarget || c.hit.h + kTolerance < rules.minTouchTarget))
                add(s->gameObject(), "touch target " + Px(c.hit.w) + "x" + Px(c.hit.h) + " px is under " + Px(rules.minTouchTarget) + "x" +
                                         Px(rules.minTouchTarget),
                    true);
        }
        for (size_t i = 0; i < order.size(); ++i)
            for (size_t j = i + 1; j < order.size(); ++j) {
                const GameObject *a = order[i]->gameObject(), *b = order[j]->gameObject();
                // A control nested in another overlaps it by design, and different groups may
                // cover each other.
                if (Group(a) != Group(b) || Inside(a, b) || Inside(b, a)) continue;
                // Compares where pointers press, not what is drawn, so overlapping decoration is
                // no problem.
                if (Overlap(controls[order[i]].hit, controls[order[j]].hit))
                    add(b, "control overlaps " + ObjectPath(a));
            }
    }
    return report;
}

}  // namespace engine
