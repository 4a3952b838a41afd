#include <memory>

#include "FakeRenderDevice.h"
#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"

using namespace engine;
using namespace uitest;
using testsupport::MouseButtonEvent;

namespace {

class LayoutTest : public UiTest {};

}  // namespace

TEST_F(LayoutTest, AnchoredRectsFollowTheScreenAtEverySize) {
    struct Case {
        int w, h;
        float match;
        Rect corner, bar, knob;  // expected screen rects
    };
    // Reference 800x600. A 100x50 box pinned 10 units in from the top right corner, a bar
    // stretched along the bottom with 10 units of margin, and a 20x20 knob centred in the bar.
    const Case cases[] = {
        {800, 600, 0.5f, {690, 10, 100, 50}, {10, 550, 780, 40}, {390, 560, 20, 20}},
        {1600, 1200, 0.5f, {1380, 20, 200, 100}, {20, 1100, 1560, 80}, {780, 1120, 40, 40}},
        // Wider than the reference, following the height: scale 1.2, the canvas 1066.7 units wide.
        {1280, 720, 1.0f, {1148, 12, 120, 60}, {12, 660, 1256, 48}, {628, 672, 24, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Runtime::Get().Reset();
        Input::SetScreenSize(c.w, c.h);
        GameObject* canvas = MakeCanvas({800, 600}, c.match);
        GameObject* corner = MakeRect("Corner", canvas, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50});
        GameObject* bar = MakeRect("Bar", canvas, {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-20, 40});
        GameObject* knob = MakeRect("Knob", bar, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20});
        ExpectRectNear(corner->GetComponent<UIRect>()->ScreenRect(), c.corner);
        ExpectRectNear(bar->GetComponent<UIRect>()->ScreenRect(), c.bar);
        ExpectRectNear(knob->GetComponent<UIRect>()->ScreenRect(), c.knob);
    }
}

namespace {
// Two overlapping windows, each a panel with a button; the buttons sit at the same spot.
struct Windows {
    GameObject* a;
    GameObject* b;
    Button* buttonA;
    Button* buttonB;
    int clicksA = 0, clicksB = 0;
};

std::unique_ptr<Windows> MakeWindows() {
    auto w = std::make_unique<Windows>();
    GameObject* canvas = MakeCanvas({800, 600});
    auto window = [&](const char* name, Vec2 pos, Button*& button, int& clicks) {
        GameObject* win = MakeRect(name, canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {300, 200});
        win->AddComponent<Image>()->color = Color(0.2f, 0.2f, 0.2f, 1);
        GameObject* b = MakeRect("Button", win, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-pos.x, -pos.y}, {80, 40});
        b->AddComponent<Image>();
        button = b->AddComponent<Button>();
        int* counter = &clicks;
        button->AddListener([counter] { ++*counter; });
        return win;
    };
    // Window A is centred on the middle of the canvas, window B 100 units right of it:
    // both buttons sit in the middle.
    w->a = window("A", {0, 0}, w->buttonA, w->clicksA);
    w->b = window("B", {100, 0}, w->buttonB, w->clicksB);
    return w;
}
}  // namespace

TEST_F(LayoutTest, PointersHitTheTopmostSiblingAtTwoScreenSizes) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        Runtime::Get().Reset();
        Input::SetScreenSize(800 * scale, 600 * scale);
        auto w = MakeWindows();
        Vec2 middle{400.0f * scale, 300.0f * scale};
        Vec2 onlyA{270.0f * scale, 300.0f * scale};  // window A's left part, out of B's reach
        Vec2 panelB{520.0f * scale, 300.0f * scale};  // B's panel, over A's right edge

        EXPECT_EQ(Canvas::RaycastAll(middle), w->buttonB->graphic());
        Click(middle);
        EXPECT_EQ(w->clicksB, 1);
        EXPECT_EQ(w->clicksA, 0);

        // Bringing A to the front puts its button on top.
        w->a->transform()->SetAsLastSibling();
        Click(middle);
        EXPECT_EQ(w->clicksA, 1);
        EXPECT_EQ(w->clicksB, 1);

        // A panel catches the pointer: nothing behind it is clicked.
        w->b->transform()->SetAsLastSibling();
        EXPECT_EQ(Canvas::RaycastAll(panelB), w->b->GetComponent<Image>());
        EXPECT_EQ(Canvas::RaycastAll(onlyA), w->a->GetComponent<Image>());

        // A hidden window and a graphic that takes no pointers let them through.
        w->b->SetActive(false);
        Click(middle);
        EXPECT_EQ(w->clicksA, 2);
        w->b->SetActive(true);
        w->buttonB->graphic()->raycastTarget = false;
        w->b->GetComponent<Image>()->raycastTarget = false;
        Click(middle);
        EXPECT_EQ(w->clicksA, 3);
        EXPECT_EQ(w->clicksB, 1);
        // Nothing at all outside the windows.
        EXPECT_EQ(Canvas::RaycastAll({5.0f * scale, 5.0f * scale}), nullptr);
    }
}

TEST_F(LayoutTest, CanvasesDrawInSiblingOrderAndTheHigherSortingOrderCatchesPointers) {
    auto w = MakeWindows();
    Canvas* canvas = GameObject::Find("Canvas")->GetComponent<Canvas>();
    auto drawnColours = [&] {
        FakeRenderDevice dev(800, 600);
        canvas->DrawScreen(dev);
        std::vector<Rect> rects;
        for (auto& c : dev.calls) rects.push_back(c.rect);
        return rects;
    };
    Rect winA{250, 200, 300, 200}, winB{350, 200, 300, 200}, button{360, 280, 80, 40};
    EXPECT_EQ(drawnColours(), (std::vector<Rect>{winA, button, winB, button}));
    w->a->transform()->SetAsLastSibling();
    EXPECT_EQ(drawnColours(), (std::vector<Rect>{winB, button, winA, button}));

    // A second canvas with a higher sorting order lies over the first one.
    GameObject* overlay = MakeCanvas({800, 600});
    overlay->GetComponent<Canvas>()->sortingOrder = 5;
    GameObject* blocker = MakeRect("Blocker", overlay, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    blocker->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
    EXPECT_EQ(Canvas::RaycastAll({400, 300}), blocker->GetComponent<Image>());
    Click({400, 300});
    EXPECT_EQ(w->clicksA + w->clicksB, 0);
}

TEST_F(LayoutTest, ImagesAndTextsDrawWhatTheySay) {
    Input::SetScreenSize(1600, 1200);  // canvas scale 2
    GameObject* canvas = MakeCanvas({800, 600});
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "ui/panel";
    auto other = std::make_shared<Sprite>();
    other->name = "ui/button";

    GameObject* pic = MakeRect("Pic", canvas, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 50});
    auto* image = pic->AddComponent<Image>();
    image->sprite = sprite;
    image->color = Color(1, 0, 0, 0.5f);
    GameObject* label = MakeRect("Label", canvas, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 60});
    auto* text = label->AddComponent<Text>();
    text->text = "Level 7\r\nDone";
    text->fontSize = 20;
    text->alignment = TextAlign::MiddleCenter;

    FakeRenderDevice dev(1600, 1200);
    auto draw = [&] {
        dev.calls.clear();
        canvas->GetComponent<Canvas>()->DrawScreen(dev);
        return dev.calls;
    };
    auto calls = draw();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, DrawCall::Sprite);
    EXPECT_EQ(calls[0].sprite, "ui/panel");
    EXPECT_EQ(calls[0].rect, (Rect{0, 1100, 200, 100}));
    EXPECT_EQ(calls[0].color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(calls[1].kind, DrawCall::Text);
    EXPECT_EQ(calls[1].text, "Level 7\r\nDone");
    EXPECT_EQ(calls[1].pixelSize, 40);  // text scales with the canvas
    EXPECT_EQ(calls[1].align, TextAlign::MiddleCenter);
    EXPECT_EQ(calls[1].rect, (Rect{0, 0, 400, 120}));

    image->overrideSprite = other;
    EXPECT_EQ(draw()[0].sprite, "ui/button");
    image->overrideSprite = nullptr;

    struct Fill {
        FillDirection dir;
        Rect dst;
        float u0, v0, u1, v1;
    };
    // A quarter filled, along each direction (v runs down the picture).
    for (Fill f : {Fill{FillDirection::LeftToRight, {0, 1100, 50, 100}, 0, 0, 0.25f, 1},
                   Fill{FillDirection::RightToLeft, {150, 1100, 50, 100}, 0.75f, 0, 1, 1},
                   Fill{FillDirection::BottomToTop, {0, 1175, 200, 25}, 0, 0.75f, 1, 1},
                   Fill{FillDirection::TopToBottom, {0, 1100, 200, 25}, 0, 0, 1, 0.25f}}) {
        image->fillAmount = 0.25f;
        image->fillDirection = f.dir;
        DrawCall c = draw()[0];
        EXPECT_EQ(c.kind, DrawCall::SpritePart);
        EXPECT_EQ(c.rect, f.dst);
        EXPECT_EQ((std::vector<float>{c.u0, c.v0, c.u1, c.v1}), (std::vector<float>{f.u0, f.v0, f.u1, f.v1}));
    }
    // Empty, it draws nothing; without a sprite it is a plain rectangle.
    image->SetFillAmount(-3);
    EXPECT_EQ(draw().size(), 1u);
    image->SetFillAmount(1);
    image->sprite = nullptr;
    EXPECT_EQ(draw()[0].kind, DrawCall::Fill);
    // Switched-off graphics and hidden objects are not drawn.
    text->SetEnabled(false);
    pic->SetActive(false);
    EXPECT_TRUE(draw().empty());
}
