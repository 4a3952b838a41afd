/*
 * Renders small scenes and reads pixels back to check lights, world text and screenshots, and
 * steps animations by known times to check which frame they show. The lighting tests put a white
 * picture behind everything, so a pixel's colour is the light that falls on it. The picture is
 * centred on the world's origin at pixel (80, 60), with 16 pixels to the unit. Animations are
 * moved either directly with Advance or through the frame loop with Frames. The remaining tests
 * feed art text and scene files to their loaders and check both the results and the messages.
 */
#include <gtest/gtest.h>
#include <SDL_image.h>

#include <cmath>
#include <filesystem>

#include "RenderFixture.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/AnimationPlayer.h"
#include "engine/render/Art.h"
#include "engine/render/Light2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"

using namespace engine;

namespace {
// Makes an object with one light on it. Positions and ranges are in world units and angles in
// degrees; a global light leaves the range at 0, since it lights the whole scene alike.
Light2D* AddLight(LightType type, Vec2 pos, float intensity, float range = 0, float rotation = 0, float angle = 60) {
    auto* go = NewObject("Light");
    go->transform()->SetPosition(pos);
    go->transform()->SetLocalRotation(rotation);
    auto* l = go->AddComponent<Light2D>();
    l->lightType = type;
    l->intensity = intensity;
    l->range = range;
    l->angle = angle;
    return l;
}

// The picture is larger than the view, so no background shows at the edges and each pixel starts
// out as full white.
void WhiteWorld() {
    auto white = ArtLibrary::AddSolid("test/white_big", 320, 240, 0xFFFFFFFF);
    NewObject("Floor")->AddComponent<SpriteRenderer>()->SetSprite(white);
}
}  // namespace

TEST_F(RenderTest, WithoutLightsTheSceneIsFullyBright) {
    WhiteWorld();
    auto st = Render();
    EXPECT_FALSE(st.lightMap);
    EXPECT_RGB(At(10, 10), 255, 255, 255);
}

TEST_F(RenderTest, LevelLightSetsTheAmbientBrightness) {
    WhiteWorld();
    auto* level = AddLight(LightType::Global, {0, 0}, 0.25f);
    auto st = Render();
    EXPECT_TRUE(st.lightMap);
    // 0.25 of 255 is 63.75, which rounds to 64; 0.8 below gives 204.
    EXPECT_RGB(At(10, 10), 64, 64, 64);
    level->intensity = 0.8f;  // a lit level
    Render();
    EXPECT_RGB(At(10, 10), 204, 204, 204);
    level->intensity = 1;  // full brightness needs no light map
    EXPECT_FALSE(Render().lightMap);
    EXPECT_RGB(At(10, 10), 255, 255, 255);
}

TEST_F(RenderTest, TorchBrightensAroundTheHeroInTheDark) {
    WhiteWorld();
    AddLight(LightType::Global, {0, 0}, 0.25f);
    auto* torch = AddLight(LightType::Point, {0, 0}, 1, 2);  // 32 pixels around the centre
    Render();
    // The torch reaches 32 pixels. (96, 60) is 16 pixels out, halfway, so it must be dimmer than
    // the centre but brighter than the dark. (150, 60) and (80, 5) are 70 and 55 pixels away and
    // keep the plain ambient 64.
    int centre = Luma(At(80, 60)), near = Luma(At(96, 60)), far = Luma(At(150, 60));
    EXPECT_GT(centre, 240);
    EXPECT_GT(near, 80);
    EXPECT_LT(near, centre);
    EXPECT_RGB(At(150, 60), 64, 64, 64);
    EXPECT_RGB(At(80, 5), 64, 64, 64);
    (void)far;
    // Lights go out with their objects.
    torch->gameObject()->SetActive(false);
    Render();
    EXPECT_RGB(At(80, 60), 64, 64, 64);
    torch->gameObject()->SetActive(true);
    // The object is active again and just the light itself is off, so this checks the second of
    // the two switches on its own.
    torch->SetEnabled(false);
    Render();
    EXPECT_RGB(At(80, 60), 64, 64, 64);
}

TEST_F(RenderTest, SpotLightShinesWhereItPoints) {
    WhiteWorld();
    AddLight(LightType::Global, {0, 0}, 0.1f);
    // z 270 turns the cone's up direction to the right, 90 to the left.
    auto* spot = AddLight(LightType::Spot, {0, 0}, 1, 4, 270, 50);
    Render();
    // 30 pixels to the right is well inside the range of 4 units, 64 pixels. Ambient light of 0.1
    // alone gives about 26, so a value under 40 means that the cone does not reach there.
    EXPECT_GT(Luma(At(110, 60)), 150);
    EXPECT_LT(Luma(At(50, 60)), 40);
    EXPECT_LT(Luma(At(80, 30)), 40);
    spot->transform()->SetLocalRotation(90);
    Render();
    EXPECT_GT(Luma(At(50, 60)), 150);
    EXPECT_LT(Luma(At(110, 60)), 40);
}

TEST_F(RenderTest, SpotLightPointsTheSameWayAtEverySizeAndTurn) {
    WhiteWorld();
    AddLight(LightType::Global, {0, 0}, 0.1f);
    // Range 4 is drawn from a picture made at its size, range 40 is too big
    // for one and is scaled: both must light the same side.
    for (float range : {4.0f, 40.0f})
        for (float z : {0.0f, 45.0f, 90.0f, 180.0f, 270.0f, 315.0f}) {
            SCOPED_TRACE("range " + std::to_string(range) + ", z " + std::to_string(z));
            auto* spot = AddLight(LightType::Spot, {0, 0}, 1, range, z, 50);
            Render();
            // Gives the pixel 24 away from the centre, at an angle measured from where the light
            // points. At z 0 the cone points up, hence the 90, and y is subtracted because picture
            // rows count downwards. For z 270 and turn 0 the angle is 360 degrees, so the pixel is
            // (104, 60), to the right.
            auto px = [&](float turn) {
                float a = (90 + z + turn) * 3.14159265f / 180;
                return At(80 + static_cast<int>(std::lround(24 * std::cos(a))),
                          60 - static_cast<int>(std::lround(24 * std::sin(a))));
            };
            EXPECT_GT(Luma(px(0)), 150) << "where it points";
            EXPECT_LT(Luma(px(90)), 40) << "a quarter turn to its left";
            EXPECT_LT(Luma(px(-90)), 40) << "a quarter turn to its right";
            EXPECT_LT(Luma(px(180)), 40) << "behind it";
            // Switched off before the next round, or the lights would add up and brighten the
            // sides that must stay dark.
            spot->gameObject()->SetActive(false);
        }
}

TEST_F(RenderTest, ColouredLightTintsTheDarkScene) {
    WhiteWorld();
    // With no ambient light, whatever is seen comes from the red lamp. (5, 5) lies about 93 pixels
    // from the centre, beyond its 48, and stays black.
    AddLight(LightType::Global, {0, 0}, 0);
    auto* l = AddLight(LightType::Point, {0, 0}, 1, 3);
    l->color = {1, 0, 0, 1};
    Render();
    auto c = At(80, 60);
    EXPECT_GT(c.r, 230);
    EXPECT_LT(c.g, 10);
    EXPECT_RGB(At(5, 5), 0, 0, 0);
}

// ---- animation ----
namespace {
AnimationSetPtr TestSet() {
    // Built once and shared, so the same names are added to the art library a single time. Walk
    // has three frames and loops, Die has two and plays once, both at 10 frames a second. Each
    // frame is one row of four pixels in a colour of its own.
    static AnimationSetPtr set = [] {
        std::string art = "prefix anitest\npalette\na #ff0000\nb #00ff00\nc #0000ff\nend\nanim Walk 10\nanim Die 10 once\n";
        const char* keys = "abc";
        for (int i = 0; i < 3; ++i) art += "sprite Walk_" + std::to_string(i) + "\n" + std::string(4, keys[i]) + "\n\n";
        for (int i = 0; i < 2; ++i) art += "sprite Die_" + std::to_string(i) + "\n" + std::string(4, keys[i]) + "\n\n";
        EXPECT_TRUE(ArtLibrary::AddArt(art, "anitest.art", "anitest"));
        return AnimationLibrary::Get("anitest");
    }();
    return set;
}

// The player and the sprite renderer sit on the same object; the player shows its current frame
// through that renderer.
AnimationPlayer* MakePlayer() {
    auto* go = NewObject("Animated");
    go->AddComponent<SpriteRenderer>();
    auto* p = go->AddComponent<AnimationPlayer>();
    p->SetAnimations(TestSet());
    return p;
}
}  // namespace

TEST_F(RenderTest, AnimationStateAskedAgainKeepsPlaying) {
    auto* p = MakePlayer();
    ASSERT_TRUE(p->Play("Walk"));
    // At 10 frames a second, 0.15 s is 1.5 frames, so frame 1 shows. Asking for Walk again must
    // keep that half frame too: another 0.1 s makes 2.5 and shows frame 2, and the next makes 3.5,
    // which wraps round to 0.
    p->Advance(0.15f);
    EXPECT_EQ(p->currentFrame(), 1);
    EXPECT_TRUE(p->Play("Walk"));  // asked every frame by the controller
    EXPECT_EQ(p->currentFrame(), 1);
    p->Advance(0.1f);
    EXPECT_EQ(p->currentFrame(), 2);
    EXPECT_EQ(p->GetComponent<SpriteRenderer>()->sprite()->name, "anitest/Walk_2");
    p->Advance(0.1f);  // loops
    EXPECT_EQ(p->currentFrame(), 0);
    // Another state starts from its first frame.
    p->Advance(0.15f);
    ASSERT_TRUE(p->Play("Die"));
    EXPECT_EQ(p->currentFrame(), 0);
    // One second would be ten frames, but Die has two and does not loop, so it stops at index 1
    // and reports that it has finished.
    p->Advance(1.0f);  // once: stays on the last frame
    EXPECT_EQ(p->currentFrame(), 1);
    EXPECT_TRUE(p->finished());
    // An unknown state leaves the current one playing.
    LogCapture cap;
    EXPECT_FALSE(p->Play("Swim"));
    EXPECT_EQ(p->currentState(), "Die");
}

TEST_F(RenderTest, AnimationSpeedAndEnabledSwitch) {
    auto* p = MakePlayer();
    p->Play("Walk");
    p->speed = 2;
    // 0.06 s at double speed makes 1.2 frames, so frame 1 shows. The fraction carries over into
    // the steps below.
    p->Advance(0.06f);  // 0.12 s at double speed
    EXPECT_EQ(p->currentFrame(), 1);
    // Through the frame loop: disabled freezes the frame.
    p->speed = 1;
    p->SetEnabled(false);
    // Six frames of the loop are 0.1 s, so these thirty are half a second, enough for five
    // animation frames if the player were still running.
    Frames(30);
    EXPECT_EQ(p->currentFrame(), 1);
    p->SetEnabled(true);
    Frames(6);  // 0.1 s
    EXPECT_EQ(p->currentFrame(), 2);
    // The time scale slows it like the rest of the game.
    Time::timeScale = 0.5f;
    // Half speed adds 0.5 to the 2.2 frames reached so far, so 2.7 still shows frame 2. At full
    // speed it would be 3.2 and would have wrapped to 0.
    Frames(6);
    // The time scale is shared by the whole process, so it is put back before anything is checked.
    Time::timeScale = 1;
    EXPECT_EQ(p->currentFrame(), 2);
}

TEST_F(RenderTest, HeroArtHasEveryStateAndTheContractSprites) {
    auto hero = AnimationLibrary::Get("hero");
    ASSERT_TRUE(hero);
    // Each state must have frames, and its first picture must also be found under the name built
    // from the state and "_0".
    for (const char* s : {"Idle", "Run", "Jump", "Fall", "Hang", "Climb", "Death", "Dizzy"}) {
        SCOPED_TRACE(s);
        const AnimationClip* c = hero->Find(s);
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->frames.empty());
        EXPECT_TRUE(SpriteLibrary::Get(std::string("hero/") + s + "_0"));
    }
    EXPECT_GE(hero->Find("Run")->frames.size(), 4u);
    for (const char* n : {"tiles/wall", "tiles/floor", "tiles/oneway", "tiles/ladder", "tiles/sign", "tiles/window",
                          "tiles/background", "ui/panel", "ui/button", "ui/toggle", "ui/checkmark", "ui/slider_bg",
                          "ui/slider_fill", "ui/slider_handle", "icons/invis_potion", "icons/adrenaline_potion", "icons/clock",
                          "icons/emp", "icons/coin", "icons/gem", "icons/star"})
        EXPECT_TRUE(SpriteLibrary::Get(n)) << n;
    EXPECT_EQ(SpriteLibrary::Get("tiles/wall")->sizeInUnits(), (Vec2{1, 1}));
}

// ---- the text format and data ----
TEST(ArtFormat, ErrorsNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* expect;
    };
    const Case cases[] = {
        {"palette\na #ff0000\nend\nsprite s\naa\nab\n", "bad.art:6: sprite s: 'b' is not in the palette"},
        {"palette\na #ff0000\nend\nsprite s\naa\naaa\n", "bad.art:6: sprite s: row 2 has 3 pixels, the first row 2"},
        {"palette\naa #ff0000\nend\n", "bad.art:2: a palette entry"},
        {"palette\na #ff00\nend\n", "bad.art:2: a palette entry"},
        {"sprite s\n\nanim Walk 8\n", "bad.art:1: sprite s has no rows"},
        {"anim Walk 8\n", "bad.art:1: anim Walk has no frames"},
        {"anim Walk fast\n", "bad.art:1: anim needs a state name and a frame rate"},
        {"draw a cat\n", "bad.art:1: unknown line \"draw a cat\""},
    };
    for (const auto& c : cases) {
        auto res = ParseArt(c.text, "bad.art", "bad");
        ASSERT_FALSE(res.errors.empty()) << c.text;
        // rfind from position 0 matches at the very start or not at all, so this asks whether the
        // message begins with the expected text. What follows it may vary.
        EXPECT_EQ(res.errors[0].rfind(c.expect, 0), 0u) << res.errors[0];
    }
    // The good sprites of a file survive a bad one.
    auto res = ParseArt("palette\na #ff0000\nend\nsprite good\naa\n\nsprite bad\nax\n", "mixed.art", "m");
    // 'x' is not in the palette, so the sprite "bad" is dropped with one error, while "good" is
    // kept under the prefix given to the parser.
    ASSERT_EQ(res.sprites.size(), 1u);
    EXPECT_EQ(res.sprites[0]->name, "m/good");
    EXPECT_EQ(res.errors.size(), 1u);
}

TEST_F(RenderTest, SceneDataNamesSpritesAndRejectsUnknownOnes) {
    auto dir = std::filesystem::path(dataDir()) / "assets";
    std::filesystem::create_directories(dir / "scenes");
    auto write = [&](const char* name, const char* text) {
        FILE* f = std::fopen((dir / "scenes" / name).c_str(), "w");
        std::fputs(text, f);
        std::fclose(f);
    };
    write("GoodSprites.json",
          R"({"objects":[{"name":"Hero","scale":[-1,1],"components":[{"type":"SpriteRenderer","sprite":"hero/Idle_0",
              "color":[1,1,1,0.5],"sortingOrder":3},{"type":"AnimationPlayer","animations":"hero","state":"Run","speed":2}]},
              {"name":"Lamp","components":[{"type":"Light2D","lightType":"Spot","intensity":0.5,"range":3,"angle":40}]},
              {"name":"Sign","components":[{"type":"WorldText","text":"12","fontSize":0.5}]}]})");
    write("BadSprite.json", R"({"objects":[{"name":"Wall","components":[{"type":"SpriteRenderer","sprite":"tiles/nope"}]}]})");
    // The folder is added as an asset root so that scenes can be loaded from it by name. It is
    // removed again at the end, because roots outlast the test.
    Assets::AddRoot(dir.string());
    ASSERT_TRUE(Runtime::Get().LoadSceneNow("GoodSprites"));
    auto* hero = GameObject::Find("Hero");
    ASSERT_TRUE(hero);
    auto* sr = hero->GetComponent<SpriteRenderer>();
    EXPECT_EQ(sr->sortingOrder, 3);
    EXPECT_FLOAT_EQ(sr->color.a, 0.5f);
    // The state named in the scene file must already be playing once the scene is loaded, without
    // a call to Play.
    EXPECT_EQ(hero->GetComponent<AnimationPlayer>()->currentState(), "Run");
    EXPECT_EQ(GameObject::Find("Lamp")->GetComponent<Light2D>()->lightType, LightType::Spot);
    {
        LogCapture cap;
        EXPECT_FALSE(Runtime::Get().LoadSceneNow("BadSprite"));
        // The scene, the missing picture and the field must be named in one and the same line;
        // spread over several lines they would not count.
        bool named = false;
        for (auto& l : cap.lines()) {
            const std::string& line = l.text;
            if (line.find("BadSprite") != std::string::npos && line.find("tiles/nope") != std::string::npos &&
                line.find("sprite") != std::string::npos)
                named = true;
        }
        EXPECT_TRUE(named);
    }
    Assets::RemoveRoot(dir.string());
}

TEST_F(RenderTest, WorldTextIsDrawnAtItsObject) {
    if (DefaultFontPath().empty()) GTEST_SKIP() << "no DejaVu font installed";
    auto* go = NewObject("Sign");
    // Two units to the right is 32 pixels, so the text is centred near (112, 60), inside the box
    // that is counted below.
    go->transform()->SetPosition({2, 0});
    auto* t = go->AddComponent<WorldText>();
    t->text = "88";
    t->fontSize = 1;
    Render();
    int lit = 0;
    for (int y = 50; y < 70; ++y)
        for (int x = 100; x < 125; ++x) lit += Luma(At(x, y)) > 128;
    // The limit is low on purpose of the check: the exact shape of the glyphs depends on the
    // installed font, so it asks just for a clear number of bright pixels.
    EXPECT_GT(lit, 20);
    int stray = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < 90; ++x) stray += Luma(At(x, y)) > 0;
    // Any pixel that is not black in the left 90 columns would mean that the text was drawn away
    // from its object.
    EXPECT_EQ(stray, 0);
}


class ScreenshotTest : public testsupport::EngineTest {};

TEST_F(ScreenshotTest, OffscreenBackendSavesThePictureAsPng) {
    SdlBackend backend(SdlBackend::Mode::Offscreen, 64, 48);
    ASSERT_TRUE(backend.ok()) << backend.error();
    EXPECT_TRUE(backend.headless());
    EXPECT_EQ(Screen::width(), 64);
    auto* cam = NewObject("Camera")->AddComponent<Camera>();
    cam->backgroundColor = {0, 0, 1, 1};
    // The order of one turn of the main loop: events, then the game's tick, then drawing. The
    // screenshot takes what Render has drawn, so it comes last.
    ASSERT_TRUE(backend.PumpEvents());
    Runtime::Get().Tick(backend.FrameSeconds());
    backend.Render();
    std::string file = dataDir() + "/shot.png";
    ASSERT_TRUE(backend.SaveScreenshot(file));
    SDL_Surface* s = IMG_Load(file.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 64);
    EXPECT_EQ(s->h, 48);
    // A loaded PNG may have another pixel layout, so it is converted first. One 32-bit value can
    // then be compared with opaque blue, the camera's background.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    uint32_t p = static_cast<uint32_t*>(rgba->pixels)[10];
    EXPECT_EQ(p, 0xFF0000FFu);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
    // A folder that does not exist fails with a message, not a crash.
    LogCapture cap;
    EXPECT_FALSE(backend.SaveScreenshot(dataDir() + "/no/such/dir/shot.png"));
}
