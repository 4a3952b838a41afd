#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"

namespace engine {

class Canvas;
class Graphic;

// Where a UI element sits inside its parent's rectangle, like a RectTransform.
// Canvas units, y up, origin at the parent's lower left: anchors 0..1 of the
// parent (anchorMin = anchorMax pins a point, apart stretches), the pivot
// 0..1 of the element, anchoredPosition from the anchor point to the pivot,
// sizeDelta what the element adds to the anchors' span (its size when pinned).
class UIRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // The rectangle within a parent rectangle (both canvas units, y up).
    Rect Layout(const Rect& parent) const;
    // In canvas units (y up) and in screen pixels (y down).
    Rect CanvasRect() const;
    Rect ScreenRect() const;
    Canvas* canvas() const;
};

// How a canvas scales its reference resolution to the screen. MatchWidthOrHeight
// blends between following the width and the height ("match"); Expand scales
// so the whole reference rectangle fits, and the canvas grows past it along
// the screen's longer side (what is laid out inside the reference rectangle
// stays whole on every shape, anchors spread it over the extra room).
enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

// Root of a UI tree: draws its subtree over the world after it, in sibling
// order (later siblings on top), scaled from the reference resolution to the
// screen. "match" blends between following the width (0) and the height (1).
class Canvas : public Component, public ScreenLayer {
public:
    Vec2 referenceResolution{800, 600};
    // Screens under compactBelowHeight points high (a phone held sideways)
    // scale as if the reference were this smaller one, so every control and
    // text comes out larger there; CompactRect moves what then needs moving.
    // Off while zero.
    Vec2 compactReferenceResolution{0, 0};
    float compactBelowHeight = 540;
    // No text on a compact canvas is drawn smaller than this (points): a
    // phone is read at arm's length.
    int compactMinTextPoints = 11;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float match = 0.5f;
    int sortingOrder = 0;
    // Whether the keys move a focus among its controls (UINavigation).
    bool navigation = true;
    Color focusColor{0.95f, 0.83f, 0.36f, 1};

    float scaleFactor() const;
    // Whether the screen is small enough for the compact reference.
    bool compact() const;
    // The reference resolution in use on this screen.
    Vec2 reference() const;
    Vec2 screenSize() const;  // pixels
    Vec2 size() const;        // canvas units
    Rect ToScreen(const Rect& canvasRect) const;
    Vec2 ScreenToCanvas(Vec2 screen) const;

    // Graphics in drawing order (enabled ones of active objects).
    std::vector<Graphic*> GraphicsInOrder() const;
    struct PlacedGraphic {
        Graphic* graphic;
        Rect screen;  // pixels, y down
    };
    // The same with the rectangles they are drawn in.
    std::vector<PlacedGraphic> PlacedGraphics() const;
    // The topmost graphic that takes pointers at a screen point; null if none.
    Graphic* Raycast(Vec2 screen) const;

    int screenOrder() const override { return sortingOrder; }
    void DrawScreen(RenderDevice& device) override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    // Enabled canvases, topmost first.
    static std::vector<Canvas*> ActiveCanvases();
    // The topmost graphic over every canvas.
    static Graphic* RaycastAll(Vec2 screen);
    // Whether a graphic that catches pointers lies over the point and above
    // every graphic of the object's subtree (a window over an on-screen control).
    static bool IsCovered(const GameObject* go, Vec2 screen);
    // Runs the pointer presses, drags and releases of this frame against the
    // canvases. Canvases do it on their first Update of a frame; tests may
    // call it directly.
    static void ProcessPointers();

private:
    bool registered_ = false;
};

// Where an element sits on a compact canvas instead of its UIRect's place:
// a phone's layout of the same scene, larger where fingers need room (an
// invisible image under a control with one makes its hit area bigger there
// while the drawing stays). Code that moves a UIRect at run time moves its
// CompactRect too.
class CompactRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
};

// The rectangle an object's UIRect gives it within its parent's rectangle,
// its CompactRect's on a compact canvas.
Rect PlaceIn(const GameObject* go, const UIRect& ui, const Rect& parent);

// The rectangle an object's UI content fills: its UIRect, or its parent's
// whole rectangle when it has none.
Rect LayoutCanvasRect(const GameObject* go);
// The same in screen pixels (y down).
Rect LayoutScreenRect(const GameObject* go);

}  // namespace engine
