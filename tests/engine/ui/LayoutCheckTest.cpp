// Layouts on every screen shape: the canvas scaling that keeps the reference
// rectangle whole, texts that wrap and shrink inside their boxes, and the
// layout check that names what lies off screen, spills or overlaps.
#include <algorithm>
#include <cmath>
#include <string>

#include "FakeRenderDevice.h"
#include "UiFixture.h"
#include "engine/render/Camera.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/TextFit.h"

using namespace engine;
using namespace uitest;

namespace {

class LayoutCheckTest : public UiTest {
protected:
    GameObject* ExpandCanvas() {
        GameObject* c = MakeCanvas({1280, 720}, 1);
        c->GetComponent<Canvas>()->screenMatchMode = ScreenMatchMode::Expand;
        return c;
    }
    Button* MakeButton(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
        GameObject* go = MakeRect(name, parent, anchor, anchor, {0.5f, 0.5f}, pos, size);
        go->AddComponent<Image>();
        return go->AddComponent<Button>();
    }
    Text* MakeText(const std::string& name, GameObject* parent, Vec2 size, std::string s, int fontSize) {
        GameObject* go = MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
        auto* t = go->AddComponent<Text>();
        t->text = std::move(s);
        t->fontSize = fontSize;
        return t;
    }
};

}  // namespace

// Expand fits the whole 1280x720 reference on every shape and grows along the
// longer side; a button pinned 20 units in from the reference's right edge
// stays on screen, where following the height alone pushes it off at 4:3.
TEST_F(LayoutCheckTest, ExpandKeepsTheReferenceRectangleWholeOnEveryShape) {
    struct Case {
        int w, h;
        float scale;
        Vec2 canvas;
    };
    const Case cases[] = {{1280, 720, 1, {1280, 720}},     {1024, 768, 0.8f, {1280, 960}}, {800, 600, 0.625f, {1280, 960}},
                          {2560, 1080, 1.5f, {1706.67f, 720}}, {844, 390, 0.5417f, {1558.15f, 720}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Runtime::Get().Reset();
        Input::SetScreenSize(c.w, c.h);
        for (auto mode : {ScreenMatchMode::Expand, ScreenMatchMode::MatchWidthOrHeight}) {
            GameObject* canvas = MakeCanvas({1280, 720}, 1);
            Canvas* cv = canvas->GetComponent<Canvas>();
            cv->screenMatchMode = mode;
            // 120 units wide, its right edge 20 in from the reference's right edge (centre + 520 .. 620).
            GameObject* b = MakeRect("Next", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {560, 0}, {120, 120});
            Rect r = b->GetComponent<UIRect>()->ScreenRect();
            bool whole = r.x >= 0 && r.x + r.w <= c.w + 0.01f;
            if (mode == ScreenMatchMode::Expand) {
                EXPECT_NEAR(cv->scaleFactor(), c.scale, 1e-3f);
                EXPECT_NEAR(cv->size().x, c.canvas.x, 0.05f);
                EXPECT_NEAR(cv->size().y, c.canvas.y, 0.05f);
                EXPECT_TRUE(whole);
            } else if (c.w * 9 < c.h * 16) {
                EXPECT_FALSE(whole);  // narrower than 16:9: the old scaling cut it
            }
            Runtime::Get().DestroyImmediate(canvas);
        }
    }
}

// Wrapping first, at the spaces; shrinking only where a word or the lines do
// not fit; never below the floor, which then reports the spill.
TEST_F(LayoutCheckTest, TextsWrapThenShrinkDownToTheirFloor) {
    FakeRenderDevice dev(800, 600);  // a character is half the size wide, a line the size high
    struct Case {
        const char* name;
        std::string text;
        int px, minPx;
        Vec2 box;
        int wantPx;
        std::vector<std::string> lines;
        bool fits;
    };
    const Case cases[] = {
        {"fits as it is", "RUN AND DROP", 20, 12, {200, 30}, 20, {"RUN AND DROP"}, true},
        {"wraps at spaces", "run and drop down floor by floor", 20, 12, {100, 100}, 20, {"run and", "drop down", "floor by", "floor"}, true},
        {"keeps its own breaks", "one\r\ntwo three", 20, 12, {200, 60}, 20, {"one", "two three"}, true},
        {"a long word shrinks", "ACHIEVEMENTS", 20, 10, {100, 40}, 16, {"ACHIEVEMENTS"}, true},
        {"too many lines shrink", "aa bb cc dd", 20, 10, {50, 30}, 15, {"aa bb", "cc dd"}, true},
        {"the floor spills", "UNBREAKABLEWORD", 20, 12, {60, 40}, 12, {"UNBREAKABLEWORD"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextFit fit = FitText(dev, c.text, c.px, c.minPx, c.box, true);
        EXPECT_EQ(fit.pixelSize, c.wantPx);
        EXPECT_EQ(fit.lines, c.lines);
        EXPECT_EQ(fit.fits, c.fits);
    }
    // Without wrap a long line only shrinks.
    TextFit noWrap = FitText(dev, "aa bb cc dd", 20, 10, {58, 100}, false);
    EXPECT_EQ(noWrap.lines, std::vector<std::string>{"aa bb cc dd"});
    EXPECT_EQ(noWrap.pixelSize, 10);
}

// A text drawn on a canvas wraps inside its box at the canvas scale.
TEST_F(LayoutCheckTest, TextDrawsWrappedInsideItsBox) {
    Input::SetScreenSize(640, 360);  // half the reference
    GameObject* canvas = ExpandCanvas();
    MakeText("Body", canvas, {100, 200}, "run and drop down", 20);
    FakeRenderDevice dev(640, 360);
    canvas->GetComponent<Canvas>()->DrawScreen(dev);
    ASSERT_EQ(dev.calls.size(), 1u);
    EXPECT_EQ(dev.calls[0].text, "run and\ndrop down");
    EXPECT_EQ(dev.calls[0].pixelSize, 10);
}

// The check names each fault once with its element: a control half off
// screen, two controls on top of each other, a text too big for its box even
// at its floor, and (with the touch rule) a control too small to tap.
TEST_F(LayoutCheckTest, TheCheckNamesEachFaultAndPassesAWholeLayout) {
    Input::SetScreenSize(1280, 720);
    FakeRenderDevice dev(1280, 720);
    GameObject* canvas = ExpandCanvas();
    MakeButton("Play", canvas, {0.5f, 0.5f}, {0, 100}, {240, 64});
    MakeButton("Help", canvas, {0.5f, 0.5f}, {0, -100}, {240, 64});
    MakeText("Title", canvas, {600, 60}, "NABBER NED", 40);
    LayoutReport clean = CheckLayout(dev, {});
    EXPECT_TRUE(clean.problems.empty()) << clean.problems[0].element << ": " << clean.problems[0].what;
    EXPECT_EQ(clean.smallestText, 40);
    EXPECT_EQ(clean.smallestTextElement, "Canvas/Title");

    MakeButton("Next", canvas, {1, 0.5f}, {0, 0}, {100, 100});          // half past the right edge
    MakeButton("Store", canvas, {0.5f, 0.5f}, {100, 100}, {240, 64});   // over Play
    MakeText("Body", canvas, {100, 30}, "UNBREAKABLEWORD", 40);        // wider than its box even at 24
    MakeButton("Tiny", canvas, {0.5f, 0.5f}, {-500, -300}, {30, 30});  // under 44x44
    LayoutRules touch;
    touch.minTouchTarget = 44;
    LayoutReport report = CheckLayout(dev, touch);
    std::vector<std::string> got;
    for (const auto& p : report.problems) got.push_back(p.element + (p.touchTarget ? " touch" : ""));
    std::vector<std::string> want = {"Canvas/Body", "Canvas/Next", "Canvas/Tiny touch", "Canvas/Store"};
    EXPECT_EQ(got, want);
    ASSERT_EQ(report.problems.size(), 4u);
    EXPECT_NE(report.problems[0].what.find("does not fit its box"), std::string::npos);
    EXPECT_NE(report.problems[1].what.find("off screen"), std::string::npos);
    EXPECT_NE(report.problems[3].what.find("overlaps Canvas/Play"), std::string::npos);
    EXPECT_EQ(report.smallestText, 24);
}

// A level camera with a minimum width shows it on every shape: a tall screen
// sees more height instead of losing the sides.
TEST_F(LayoutCheckTest, TheCameraKeepsItsMinimumWidthOnNarrowScreens) {
    GameObject* go = NewObject("Main Camera");
    auto* cam = go->AddComponent<Camera>();
    cam->orthographicSize = 6.5f;
    cam->minimumWidth = 22;
    struct Case {
        int w, h;
        float width, height;
    };
    for (Case c : {Case{1280, 720, 23.11f, 13}, Case{1024, 768, 22, 16.5f}, Case{800, 600, 22, 16.5f}, Case{2560, 1080, 30.81f, 13}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Rect v = cam->ViewRect(c.w, c.h);
        EXPECT_NEAR(v.w, c.width, 0.01f);
        EXPECT_NEAR(v.h, c.height, 0.01f);
        EXPECT_NEAR(cam->PixelsPerUnit(c.w, c.h), c.h / c.height, 0.01f);
    }
}

// A notice's panel takes the height of its wrapped text plus its padding, and
// no less than its minimum: no empty lower half under a short text, no spill
// under a long one.
TEST_F(LayoutCheckTest, APanelSizesToItsText) {
    Input::SetScreenSize(1280, 720);
    FakeRenderDevice dev(1280, 720);
    GameObject* canvas = ExpandCanvas();
    GameObject* panel = MakeRect("Panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 500});
    GameObject* body = MakeRect("Body", panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -20}, {-40, -120});
    auto* text = body->AddComponent<Text>();
    text->fontSize = 20;  // 10 px a character, 20 a line: 36 characters a line in the 360 wide body
    auto* fitter = panel->AddComponent<ContentSizeFitter>();
    fitter->text = text;
    fitter->padding = 140;
    fitter->minHeight = 180;
    struct Case {
        const char* text;
        float height;
    };
    for (Case c : {Case{"short", 180}, Case{"one line\ntwo\nthree\nfour", 220},
                   Case{"a text long enough to wrap over three lines of the body in the panel that holds it, so it grows", 200}}) {
        SCOPED_TRACE(c.text);
        text->text = c.text;
        canvas->GetComponent<Canvas>()->DrawScreen(dev);
        EXPECT_FLOAT_EQ(panel->GetComponent<UIRect>()->sizeDelta.y, c.height);
        EXPECT_TRUE(CheckLayout(dev, {}).problems.empty());
    }
}

// A canvas with a compact reference keeps its scale and places on every
// screen but a low one, where it scales as if the reference were smaller
// (controls and texts larger) and CompactRects move and grow what they own:
// an invisible hit image makes a small control a whole touch target there
// while its drawing stays as it was.
TEST_F(LayoutCheckTest, ACompactCanvasScalesUpAndMovesItsControlsOnLowScreens) {
    struct Case {
        int w, h;
        float pixelsPerPoint;
        bool compact;
        float scale;
    };
    // The same phone at two pixels to the point is still a phone; a desktop at two is not.
    const Case cases[] = {{1280, 720, 1, false, 1},      {800, 600, 1, false, 0.625f}, {2560, 1080, 1, false, 1.5f},
                          {844, 390, 1, true, 0.7222f}, {1688, 780, 2, true, 1.4444f}, {2560, 1440, 2, false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.pixelsPerPoint));
        Runtime::Get().Reset();
        Input::SetScreenSize(c.w, c.h);
        Input::SetPixelsPerPoint(c.pixelsPerPoint);
        FakeRenderDevice dev(c.w, c.h);
        GameObject* canvas = ExpandCanvas();
        Canvas* cv = canvas->GetComponent<Canvas>();
        cv->compactReferenceResolution = {960, 540};
        Button* close = MakeButton("Close", canvas, {0.5f, 0.5f}, {200, 0}, {40, 40});
        GameObject* hit = MakeRect("Hit", close->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        hit->AddComponent<Image>()->color = {0, 0, 0, 0};
        hit->AddComponent<CompactRect>()->sizeDelta = {64, 64};
        Text* label = MakeText("Label", canvas, {200, 40}, "CLOSE", 14);
        auto* moved = close->gameObject()->AddComponent<CompactRect>();
        moved->anchoredPosition = {100, 0};
        moved->sizeDelta = {40, 40};

        EXPECT_EQ(cv->compact(), c.compact);
        EXPECT_NEAR(cv->scaleFactor(), c.scale, 1e-3f);
        // 14 units is 10 px at 844x390: a compact canvas draws no text under 11 points.
        const int px = static_cast<int>(std::lround(14 * c.scale));
        EXPECT_EQ(label->PixelSize(cv->scaleFactor()), c.compact ? std::max(px, static_cast<int>(11 * c.pixelsPerPoint)) : px);
        const Vec2 centre{c.w / 2.0f, c.h / 2.0f};
        const float x = c.compact ? 100 : 200;
        Rect drawn = close->GetComponent<UIRect>()->ScreenRect();
        EXPECT_NEAR(drawn.x + drawn.w / 2, centre.x + x * c.scale, 0.01f);
        EXPECT_NEAR(drawn.w, 40 * c.scale, 0.01f);
        // 28 units right of the centre: outside the drawn button, inside the compact hit image.
        Vec2 edge{centre.x + (x + 28) * c.scale, centre.y};
        Graphic* g = Canvas::RaycastAll(edge);
        EXPECT_EQ(g && g->gameObject()->GetComponentInParent<Button>() == close, c.compact);

        LayoutRules touch;
        touch.minTouchTarget = 44;
        LayoutReport report = CheckLayout(dev, touch);
        bool small = false;
        for (const auto& p : report.problems) small |= p.touchTarget;
        EXPECT_EQ(small, !c.compact && 40 * c.scale < 44);  // 64 units at 0.72 is 46 px
        Runtime::Get().DestroyImmediate(canvas);
    }
    Input::SetPixelsPerPoint(1);
}
