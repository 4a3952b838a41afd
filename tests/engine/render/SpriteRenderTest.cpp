#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Art.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldIndex.h"

using namespace engine;

namespace {
constexpr uint32_t kRed = 0xFF0000FF, kBlue = 0x0000FFFF, kWhite = 0xFFFFFFFF;

SpritePtr HalfRedHalfBlue() {
    // 16x16: the left half red, the right half blue.
    static SpritePtr s = [] {
        std::string rows;
        for (int y = 0; y < 16; ++y) rows += "rrrrrrrrbbbbbbbb\n";
        ArtLibrary::AddArt("palette\nr #ff0000\nb #0000ff\nend\nsprite halves\n" + rows, "test.art", "test");
        return SpriteLibrary::Get("test/halves");
    }();
    return s;
}

SpriteRenderer* Place(const SpritePtr& s, Vec2 pos, Vec2 scale = {1, 1}, int order = 0) {
    auto* go = NewObject(s->name);
    go->transform()->SetPosition(pos);
    go->transform()->SetLocalScale(scale);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->SetSprite(s);
    sr->sortingOrder = order;
    return sr;
}
}  // namespace

TEST_F(RenderTest, SpriteOfKnownColourLandsOnItsPixels) {
    auto red = ArtLibrary::AddSolid("test/red16", 16, 16, kRed);
    Place(red, {1, 1});  // centre at pixel (96, 44): covers x 88..103, y 36..51
    Render();
    EXPECT_RGB(At(88, 36), 255, 0, 0);
    EXPECT_RGB(At(103, 51), 255, 0, 0);
    EXPECT_RGB(At(96, 44), 255, 0, 0);
    EXPECT_RGB(At(87, 44), 0, 0, 0);
    EXPECT_RGB(At(104, 44), 0, 0, 0);
    EXPECT_RGB(At(96, 35), 0, 0, 0);
    EXPECT_RGB(At(96, 52), 0, 0, 0);
}

TEST_F(RenderTest, CameraPositionAndSizeMoveTheView) {
    auto red = ArtLibrary::AddSolid("test/red16", 16, 16, kRed);
    Place(red, {0, 0});
    camera_->transform()->SetPosition({1, 0});  // the sprite now sits one unit left of the centre
    camera_->orthographicSize = H / 64.0f;        // at 32 pixels a unit: x 32..63
    Render();
    EXPECT_RGB(At(32, 60), 255, 0, 0);
    EXPECT_RGB(At(63, 60), 255, 0, 0);
    EXPECT_RGB(At(31, 60), 0, 0, 0);
    EXPECT_RGB(At(64, 60), 0, 0, 0);
}

TEST_F(RenderTest, MirroringFlipsTheSprite) {
    struct Case {
        const char* what;
        Vec2 scale;
        bool flipX;
        int leftBlue;  // 255 when the left half shows blue
    };
    const Case cases[] = {
        {"plain", {1, 1}, false, 0},
        {"negative x scale", {-1, 1}, false, 255},
        {"flipX", {1, 1}, true, 255},
        {"both cancel", {-1, 1}, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime::Get().Reset();
        auto* cam = NewObject("Camera")->AddComponent<Camera>();
        cam->orthographicSize = H / 32.0f;
        cam->backgroundColor = Color::Black();
        auto* sr = Place(HalfRedHalfBlue(), {0, 0}, c.scale);
        sr->flipX = c.flipX;
        Render();
        // The sprite covers x 72..87; the mirror keeps it in place.
        EXPECT_EQ(At(73, 60).b, c.leftBlue);
        EXPECT_EQ(At(86, 60).b, 255 - c.leftBlue);
        EXPECT_EQ(At(71, 60).b, 0);
    }
}

TEST_F(RenderTest, MirroringTurnsAroundThePivot) {
    // Pivot at the left edge: mirrored, the sprite reaches left of its object.
    ArtLibrary::AddArt("palette\nr #ff0000\nend\nsprite edge pivot 0 0.5\nrrrr\nrrrr\nrrrr\nrrrr\n", "test.art", "test");
    auto s = SpriteLibrary::Get("test/edge");
    ASSERT_TRUE(s);
    auto* sr = Place(s, {0, 0});
    Render();
    EXPECT_EQ(At(81, 60).r, 255);
    EXPECT_EQ(At(78, 60).r, 0);
    sr->transform()->SetLocalScale({-1, 1});
    Render();
    EXPECT_EQ(At(78, 60).r, 255);
    EXPECT_EQ(At(81, 60).r, 0);
}

TEST_F(RenderTest, AlphaBlendsOverWhatIsBelow) {
    camera_->backgroundColor = {1, 1, 1, 1};
    auto red = ArtLibrary::AddSolid("test/red16", 16, 16, kRed);
    auto* sr = Place(red, {0, 0});
    sr->color = {1, 1, 1, 0.5f};
    // A sprite's own translucent pixels blend too.
    ArtLibrary::AddArt("palette\nq #0000ff40\nend\nsprite glass\nqqqq\nqqqq\nqqqq\nqqqq\n", "test.art", "test");
    Place(SpriteLibrary::Get("test/glass"), {3, 0});
    Render();
    EXPECT_RGB(At(80, 60), 255, 127, 127);
    EXPECT_RGB(At(128, 60), 191, 191, 255);
    sr->color = {0, 1, 0, 1};  // a tint multiplies: red times green is black
    Render();
    EXPECT_RGB(At(80, 60), 0, 0, 0);
}

TEST_F(RenderTest, HigherSortingOrderDrawsOnTop) {
    auto red = ArtLibrary::AddSolid("test/red16", 16, 16, kRed);
    auto blue = ArtLibrary::AddSolid("test/blue16", 16, 16, kBlue);
    Place(blue, {0, 0}, {1, 1}, 5);
    Place(red, {0, 0}, {1, 1}, 1);
    Render();
    EXPECT_RGB(At(80, 60), 0, 0, 255);
}

TEST_F(RenderTest, TiledSpriteRepeatsAndCutsTheLastCopy) {
    auto* sr = Place(HalfRedHalfBlue(), {0, 0});
    sr->SetSize({2.5f, 1});  // 40 pixels: two copies and a half, x 60..99
    sr->SetTiled(true);
    Render();
    EXPECT_EQ(At(61, 60).r, 255);
    EXPECT_EQ(At(70, 60).b, 255);
    EXPECT_EQ(At(77, 60).r, 255);
    EXPECT_EQ(At(86, 60).b, 255);
    EXPECT_EQ(At(93, 60).r, 255);  // the cut copy keeps its left half
    EXPECT_EQ(At(100, 60).r, 0);
    EXPECT_EQ(At(100, 60).b, 0);
    sr->SetTiled(false);  // stretched: one copy, half red
    Render();
    EXPECT_EQ(At(78, 60).r, 255);
    EXPECT_EQ(At(81, 60).b, 255);
}

TEST_F(RenderTest, DisabledOrInactiveSpritesAreNotDrawn) {
    auto red = ArtLibrary::AddSolid("test/red16", 16, 16, kRed);
    auto* sr = Place(red, {0, 0});
    sr->SetEnabled(false);
    Render();
    EXPECT_RGB(At(80, 60), 0, 0, 0);
    sr->SetEnabled(true);
    sr->gameObject()->SetActive(false);
    Render();
    EXPECT_RGB(At(80, 60), 0, 0, 0);
    sr->gameObject()->SetActive(true);
    Render();
    EXPECT_RGB(At(80, 60), 255, 0, 0);
}

// New sprites wait for the first frame to be filed; switching some off
// before it (the last one first taking the place of an earlier one) must
// drop exactly those.
TEST_F(RenderTest, SpritesSwitchedOffBeforeTheirFirstFrameStayOff) {
    auto red = ArtLibrary::AddSolid("test/red16", 16, 16, kRed);
    SpriteRenderer* s[4];
    for (int i = 0; i < 4; ++i) s[i] = Place(red, {i * 2.0f - 3, 0});  // pixels 32, 64, 96, 128
    s[0]->SetEnabled(false);
    s[3]->SetEnabled(false);
    s[1]->gameObject()->SetActive(false);
    Render();
    EXPECT_RGB(At(32, 60), 0, 0, 0);
    EXPECT_RGB(At(64, 60), 0, 0, 0);
    EXPECT_RGB(At(96, 60), 255, 0, 0);
    EXPECT_RGB(At(128, 60), 0, 0, 0);
    s[3]->SetEnabled(true);
    Render();
    EXPECT_RGB(At(128, 60), 255, 0, 0);
}

TEST_F(RenderTest, TurnedSpriteIsDrawnTurned) {
    // A 2x1 unit bar turned 90 degrees stands upright.
    auto red = ArtLibrary::AddSolid("test/bar", 32, 16, kRed);
    auto* sr = Place(red, {0, 0});
    sr->transform()->SetLocalRotation(90);
    Render();
    EXPECT_EQ(At(80, 46).r, 255);
    EXPECT_EQ(At(80, 73).r, 255);
    EXPECT_EQ(At(66, 60).r, 0);
    EXPECT_EQ(At(94, 60).r, 0);
}

// The world can hold a whole building; a frame looks at what the camera sees.
TEST_F(RenderTest, FrameCostFollowsTheViewNotTheWorld) {
    auto wall = ArtLibrary::AddSolid("test/wall", 16, 16, kWhite);
    for (int y = 0; y < 1250; ++y)
        for (int x = 0; x < 20; ++x) Place(wall, {x - 10.0f, y * 1.0f});
    camera_->transform()->SetPosition({0, 600});
    Render();  // files the new sprites
    auto st = Render();
    EXPECT_EQ(WorldIndex::Get().size(), 25000u);
    // 10x7.5 units in view: about 11x9 tiles drawn; the rest untouched but for the sweep.
    EXPECT_LE(st.drawn, 20 * 10);
    EXPECT_GT(st.drawn, 50);
    EXPECT_LT(st.visited, 3000u);
}

TEST_F(RenderTest, MovedSpritesAreFoundWhereTheyAre) {
    auto red = ArtLibrary::AddSolid("test/red16", 16, 16, kRed);
    auto wall = ArtLibrary::AddSolid("test/wall", 16, 16, kWhite);
    for (int i = 0; i < 5000; ++i) Place(wall, {1000.0f + i, 0});  // far away
    auto* hero = Place(red, {50, 0});  // made out of view, placed before the first frame
    hero->transform()->SetPosition({0, 0});
    Render();
    EXPECT_RGB(At(80, 60), 255, 0, 0);
    // Moving every frame, it is drawn where it went.
    for (int i = 1; i <= 3; ++i) {
        hero->transform()->SetPosition({static_cast<float>(i), 0});
        Render();
        EXPECT_RGB(At(80 + 16 * i, 60), 255, 0, 0);
        EXPECT_RGB(At(80 + 16 * i - 16, 60), 0, 0, 0);
    }
    // Still for a long time, then off screen and back: still found.
    for (int i = 0; i < 200; ++i) Render();
    hero->transform()->SetPosition({500, 0});
    Render();
    hero->transform()->SetPosition({0, 0});
    Render();
    EXPECT_RGB(At(80, 60), 255, 0, 0);
}

TEST_F(RenderTest, ScreenLayersDrawInOrderOverTheWorld) {
    struct Fill : ScreenLayer {
        int order;
        Color c;
        Fill(int o, Color col) : order(o), c(col) {}
        int screenOrder() const override { return order; }
        void DrawScreen(RenderDevice& d) override { d.FillRect({0, 0, 20, 20}, c); }
    };
    Fill top(2, {0, 0, 1, 1}), bottom(1, {0, 1, 0, 1});
    ScreenLayers::Add(&top);
    ScreenLayers::Add(&bottom);
    auto red = ArtLibrary::AddSolid("test/huge", 320, 240, kRed);
    Place(red, {0, 0});
    Render();
    ScreenLayers::Remove(&top);
    ScreenLayers::Remove(&bottom);
    EXPECT_RGB(At(5, 5), 0, 0, 255);
    EXPECT_RGB(At(40, 40), 255, 0, 0);
}

TEST_F(RenderTest, ColliderOutlinesShowOnlyWhileTheDebugViewIsOn) {
    auto* go = NewObject("Box");
    go->AddComponent<BoxCollider2D>()->SetSize({2, 2});  // pixels 64..96 across, 44..76 down
    PhysicsDebug::enabled = true;
    Render();
    PhysicsDebug::enabled = false;
    EXPECT_GT(At(64, 60).r, 200);  // the building's red
    EXPECT_GT(At(80, 44).r, 200);
    EXPECT_RGB(At(80, 60), 0, 0, 0);  // only the outline
    Render();
    EXPECT_RGB(At(64, 60), 0, 0, 0);
}
