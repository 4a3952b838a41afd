#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Assets.h"
#include "engine/core/CommandLine.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/render/AnimationPlayer.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "foundation/Globals.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/TouchButton.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "level/LevelInfo.h"
#include "player/CameraFollow.h"
#include "player/OnScreenControls.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "level/LevelManager.h"
#include "items/LootDisplay.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "player/PlayerController.h"
#include "progress/SettingsInfo.h"
#include "ui/PauseMenu.h"
#include "support/EngineFixture.h"
#include "support/SdlEvents.h"

namespace {

class LevelSceneTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        engine::CommandLine::Clear();
        Globals::ForceKeyboardInput = false;
        PauseMenu::isGamePaused = false;
        EngineTest::TearDown();
    }
    // As the level menu does before it loads the level.
    static void Prepare(int level) {
        GameData& gd = GameManager::EnsureGameData();
        gd.settingsInfo->showTutorial = false;
        gd.levelInfo->PrepareNewLevel(gd.buildingNumber, level);
    }
};

TEST_F(LevelSceneTest, TheSceneHoldsTheHeroCameraAndThreeControlLayouts) {
    Prepare(3);
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("LevelScene"));
    Frames(1);
    auto* hero = engine::GameObject::FindWithTag("Player");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->GetComponent<PlayerController>(), nullptr);
    EXPECT_EQ(hero->transform()->position(), engine::Vec2(-2.5f, 0));
    auto* pc = hero->GetComponent<PlayerController>();
    EXPECT_NE(pc->characterController.get(), nullptr);
    EXPECT_NE(pc->spriteRenderer.get(), nullptr);
    ASSERT_NE(pc->animationManager->animator.get(), nullptr);
    EXPECT_EQ(pc->animationManager->animationStates.size(), 9u);
    EXPECT_EQ(pc->animationManager->animator.get()->currentState(), "Idle");
    // The building stands under him: he stays on the top floor.
    Frames(30);
    EXPECT_NEAR(hero->transform()->position().y, 0, 1e-3);
    EXPECT_EQ(pc->movementData.movementState, MovementState::IDLE);
    auto* cam = engine::GameObject::Find("Main Camera");
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(cam->GetComponent<CameraFollow>(), nullptr);
    EXPECT_EQ(cam->GetComponent<CameraFollow>()->myCamera.get(), cam->GetComponent<engine::Camera>());
    // The bounds hold a 500-floor building (five units a floor) and the roof.
    EXPECT_LE(cam->GetComponent<CameraFollow>()->boundsMin().y, -5.0f * 500);
    EXPECT_GT(cam->GetComponent<CameraFollow>()->boundsMax().y, 5.0f);

    auto& level = *GameManager::EnsureGameData().levelInfo;
    EXPECT_EQ(level.totalFloors(), 60);  // level 3
    EXPECT_EQ(level.playerController.get(), hero->GetComponent<PlayerController>());

    // Every layout maps its controls to both shoulders and A; a new record
    // shows the layout with jump on both sides (once a finger is in use).
    engine::Input::SetTouchInUse(true);
    Frames(1);
    struct Layout { const char* path; bool shown; };
    for (Layout l : {Layout{"Controls/JumpOnRight", false}, Layout{"Controls/JumpOnLeft", false},
                     Layout{"Controls/JumpOnBoth", true}}) {
        SCOPED_TRACE(l.path);
        auto* root = engine::GameObject::Find("Controls");
        ASSERT_NE(root, nullptr);
        auto* group = root->transform()->Find(std::string(l.path).substr(9));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->gameObject()->activeSelf(), l.shown);
        bool left = false, right = false, jump = false;
        for (auto* b : group->gameObject()->GetComponentsInChildren<engine::TouchButton>(true)) {
            left |= b->button == engine::GamepadButton::LeftShoulder;
            right |= b->button == engine::GamepadButton::RightShoulder;
            jump |= b->button == engine::GamepadButton::A;
        }
        EXPECT_TRUE(left && right && jump);
    }
}

// The replay designers and the issue note use: from the roof of the level-1
// building down at least five floors, alive.
// Levels past the last loot picture take the pictures again in turn: level
// 500 steals level 100's loot, on the roof and in the head-up display.
TEST_F(LevelSceneTest, LevelsPastTheLastPictureReuseThePicturesInTurn) {
    engine::LogCapture log;
    Prepare(500);
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("LevelScene"));
    Frames(1);
    const GameData& gd = GameManager::EnsureGameData();
    ASSERT_EQ(gd.lootItems.size(), 100u);
    EXPECT_EQ(gd.LootLevel(500), 100);
    EXPECT_EQ(gd.LootLevel(101), 1);
    auto* display = engine::Runtime::Get().FindObjectOfType<LootDisplay>();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->spriteRenderer->sprite(), gd.lootItems[99]);
    auto* hud = engine::Runtime::Get().FindObjectOfType<LevelManager>()->lootImage.get();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->gameObject()->activeSelf());
    EXPECT_EQ(hud->sprite, gd.lootItems[99]);
    for (const auto& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

TEST_F(LevelSceneTest, TheDescentScriptTakesTheHeroFiveFloorsDownAlive) {
    auto script = engine::Assets::Find("input/descent-level-1.input");
    ASSERT_TRUE(script.has_value());
    Prepare(1);
    // The script dawdles; the platforms rise instead of catching him.
    GameManager::EnsureGameData().settingsInfo->difficultyLevel = Globals::DebuggingDifficulyLevel;
    engine::CommandLine::Set("--keyboard", "");
    engine::CommandLine::Set("--input", *script);
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("LevelScene"));
    auto& level = *GameManager::EnsureGameData().levelInfo;
    ASSERT_EQ(level.totalFloors(), 50);
    EXPECT_EQ(level.floorCountIndex, -1);
    Frames(1801);
    auto* pc = engine::GameObject::FindWithTag("Player")->GetComponent<PlayerController>();
    EXPECT_GE(level.floorCountIndex, 4);  // the floor triggers of five floors
    EXPECT_LE(pc->transform()->position().y, -25 + 1e-3);
    EXPECT_NE(pc->movementData.movementState, MovementState::DEAD);
    // The camera came along.
    auto* cam = engine::GameObject::Find("Main Camera");
    EXPECT_LT(std::abs(cam->transform()->position().y - pc->transform()->position().y), 6.0f);
}

// The level camera's box is the building's outer walls (x -11..11): every
// shape, 4:3 to 21:9 and a phone held sideways, shows both walls (so the loot's
// pedestal on the right and the hero anywhere on the floor), held still in the
// middle, and at least a floor and a half of height (the next floor below).
TEST_F(LevelSceneTest, TheCameraShowsTheWallsOnNarrowAndWideScreens) {
    struct Case {
        int w, h;
    };
    for (Case c : {Case{2340, 1080}, Case{1920, 1001}, Case{1024, 768}, Case{800, 600}, Case{844, 390}, Case{2560, 1080}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine::Runtime::Get().Reset();
        engine::Screen::SetSize(c.w, c.h);
        engine::CommandLine::Set("--level", "1");
        ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("LevelScene"));
        auto* cam = engine::GameObject::Find("Main Camera");
        ASSERT_NE(cam, nullptr);
        engine::Rect view = cam->GetComponent<engine::Camera>()->ViewRect(c.w, c.h);
        Frames(60);
        float x = cam->transform()->position().x;
        Frames(1);
        EXPECT_EQ(cam->transform()->position().x, x);
        EXPECT_GE(view.w, 22 - 1e-4f);
        EXPECT_GE(view.h, 12.0f);
        EXPECT_EQ(x, 0.0f);
    }
    engine::Screen::SetSize(1280, 720);
}

// The real keyboard path, as in a window: SDL key events reach the hero with
// --keyboard (the keyboard reading) and without it (the arrows and space feed
// the virtual gamepad, the control reading).
TEST_F(LevelSceneTest, ArrowKeysAndSpaceSteerTheHeroWithEitherReading) {
    for (bool keyboard : {true, false}) {
        SCOPED_TRACE(keyboard ? "--keyboard" : "controls");
        engine::Runtime::Get().Reset();
        engine::CommandLine::Clear();
        engine::Input::Reset();
        Globals::ForceKeyboardInput = false;
        Prepare(1);
        if (keyboard) engine::CommandLine::Set("--keyboard", "");
        ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("LevelScene"));
        auto* pc = engine::GameObject::FindWithTag("Player")->GetComponent<PlayerController>();
        auto frame = [&](std::initializer_list<SDL_Event> events) {
            engine::Input::NewFrame();
            for (const SDL_Event& e : events) engine::Input::HandleEvent(e);
            engine::Runtime::Get().Tick(1.0f / 60);
        };
        for (int i = 0; i < 10; ++i) frame({});
        frame({testsupport::KeyEvent(SDL_SCANCODE_SPACE, true)});
        EXPECT_EQ(pc->movementData.movementState, MovementState::JUMPING);
        frame({testsupport::KeyEvent(SDL_SCANCODE_SPACE, false)});
        for (int i = 0; i < 60; ++i) frame({});
        EXPECT_NEAR(pc->transform()->position().y, 0, 1e-3);
        // Left runs him to the top floor's hole at the far left and down it.
        frame({testsupport::KeyEvent(SDL_SCANCODE_LEFT, true)});
        for (int i = 0; i < 90; ++i) frame({});
        frame({testsupport::KeyEvent(SDL_SCANCODE_LEFT, false)});
        for (int i = 0; i < 60; ++i) frame({});
        EXPECT_NEAR(pc->transform()->position().y, -5, 1e-3);
        EXPECT_EQ(pc->movementData.movementState, MovementState::IDLE);
        EXPECT_LT(pc->transform()->localScale().x, 0);  // still facing left
    }
    engine::Input::Reset();
}

}  // namespace

namespace {

class OnScreenButtonsTest : public LevelSceneTest {
protected:
    void TearDown() override {
        engine::Input::SetHandheld(false);
        engine::Screen::SetSize(1280, 720);
        engine::Input::SetScreenSize(1280, 720);
        LevelSceneTest::TearDown();
    }
    void Step(std::initializer_list<SDL_Event> events) {
        engine::Input::NewFrame();
        for (const SDL_Event& e : events) engine::Input::HandleEvent(e);
        Frames(1);
    }
    void Load(int w, int h) {
        engine::Runtime::Get().Reset();
        engine::Screen::SetSize(w, h);
        engine::Input::SetScreenSize(w, h);
        Prepare(3);  // no help window
        ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("LevelScene"));
        Frames(2);
    }
    static engine::GameObject* Controls() {
        engine::GameObject* found = nullptr;
        engine::Runtime::Get().ForEachRoot([&](engine::GameObject& r) {
            if (r.name() == "Controls") found = &r;
        });
        return found;
    }
    static std::vector<engine::TouchButton*> Shown() {
        std::vector<engine::TouchButton*> out;
        for (auto* b : Controls()->GetComponentsInChildren<engine::TouchButton>())
            if (b->isActiveAndEnabled()) out.push_back(b);
        return out;
    }
};

}  // namespace

// The buttons come with the first touch and go with a key or a gamepad
// button, unless the settings say always or never.
TEST_F(OnScreenButtonsTest, TheFirstTouchShowsThemAndAKeyHidesThem) {
    using Mode = OnScreenControls::Mode;
    const SDL_Event finger = testsupport::FingerEvent(SDL_FINGERDOWN, 1, 0.5f, 0.3f);
    const SDL_Event fingerUp = testsupport::FingerEvent(SDL_FINGERUP, 1, 0.5f, 0.3f);
    struct Case {
        Mode mode;
        bool atStart, afterTouch, afterKey;
    };
    for (Case c : {Case{Mode::Automatic, false, true, false}, Case{Mode::Always, true, true, true},
                   Case{Mode::Never, false, false, false}}) {
        SCOPED_TRACE(OnScreenControls::ModeTitle(c.mode));
        engine::Input::Reset();
        OnScreenControls::set_mode(c.mode);
        Load(1280, 720);
        ASSERT_NE(Controls(), nullptr);
        EXPECT_EQ(Controls()->activeSelf(), c.atStart);
        Step({finger});
        Step({fingerUp});
        EXPECT_EQ(Controls()->activeSelf(), c.afterTouch);
        Step({testsupport::KeyEvent(SDL_SCANCODE_LEFT, true)});
        Step({testsupport::KeyEvent(SDL_SCANCODE_LEFT, false)});
        EXPECT_EQ(Controls()->activeSelf(), c.afterKey);
    }
    OnScreenControls::set_mode(Mode::Automatic);
}

// On a phone they are big enough for a thumb (44 px at 844x390), on the
// desktop smaller and fainter; either way they stay below the floor the hero
// drops to next, where its guards walk and its coins lie, even with the
// camera at the edge of its dead zone.
TEST_F(OnScreenButtonsTest, TheyStayUnderTheHerosNextFloor) {
    struct Case {
        int w, h;
        bool handheld;
    };
    float phoneHeight = 0, desktopHeight = 0, phoneAlpha = 0, desktopAlpha = 0;
    for (Case c : {Case{844, 390, true}, Case{2340, 1080, true}, Case{1280, 720, false}, Case{1920, 1080, false}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.handheld ? " phone" : " desktop"));
        engine::Input::Reset();
        engine::Input::SetHandheld(c.handheld);
        engine::Input::SetTouchInUse(true);
        Load(c.w, c.h);
        auto* hero = engine::GameObject::FindWithTag("Player");
        auto* camera = engine::GameObject::Find("Main Camera");
        ASSERT_TRUE(hero && camera);
        auto shown = Shown();
        ASSERT_EQ(shown.size(), 4u);  // jump on both sides
        for (float lag : {0.0f, 0.99f}) {
            // The camera may rest anywhere within its dead zone above the target.
            auto* target = engine::GameObject::Find("Hero/CameraTarget");
            ASSERT_NE(target, nullptr);
            camera->transform()->SetPosition({camera->transform()->position().x, target->transform()->position().y + lag});
            const float nextFloor = hero->transform()->position().y - 5;
            const float floorLine = camera->GetComponent<engine::Camera>()->WorldToScreenPoint({0, nextFloor}, c.w, c.h).y;
            for (auto* b : shown) {
                SCOPED_TRACE(b->gameObject()->transform()->Path());
                engine::Rect r = engine::LayoutScreenRect(b->gameObject());
                EXPECT_GT(r.y, floorLine) << "the button's top edge lies over the next floor";
                EXPECT_LE(r.y + r.h, c.h + 0.5f);
                if (c.handheld) {
                    EXPECT_GE(r.h, 44.0f);
                }
            }
        }
        engine::Rect r = engine::LayoutScreenRect(shown.front()->gameObject());
        float alpha = shown.front()->GetComponent<engine::Image>()->color.a;
        if (c.w == 2340) phoneHeight = r.h / c.h, phoneAlpha = alpha;
        if (c.w == 1920) desktopHeight = r.h / c.h, desktopAlpha = alpha;
    }
    EXPECT_LT(desktopHeight, phoneHeight * 0.8f);
    EXPECT_LT(desktopAlpha, phoneAlpha * 0.8f);
}

// The level's texts read over any building: the floor counter, the title and
// the score sit on a dark strip drawn under them, whatever lies behind
// (ceiling lamps, the platforms' thrusters, a tesla coil's arcs).
TEST_F(LevelSceneTest, TheHudTextsSitOnADarkStrip) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{844, 390}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Runtime::Get().Reset();
        engine::Screen::SetSize(w, h);
        Prepare(3);
        ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("LevelScene"));
        Frames(2);
        auto* strip = engine::GameObject::Find("HUD/Backdrop");
        ASSERT_NE(strip, nullptr);
        auto* image = strip->GetComponent<engine::Image>();
        EXPECT_GE(image->color.a, 0.8f);
        EXPECT_LT(image->color.r + image->color.g + image->color.b, 0.3f);
        const engine::Rect back = engine::LayoutScreenRect(strip);
        auto order = [](engine::GameObject* g) { return g->transform()->GetSiblingIndex(); };
        for (const char* path : {"HUD/LevelName", "HUD/FloorCounter", "HUD/Score"}) {
            SCOPED_TRACE(path);
            auto* text = engine::GameObject::Find(path);
            ASSERT_NE(text, nullptr);
            EXPECT_LT(order(strip), order(text)) << "the strip is drawn first";
            const engine::Rect r = engine::LayoutScreenRect(text);
            EXPECT_GE(r.y, back.y - 0.5f);
            EXPECT_LE(r.y + r.h, back.y + back.h + 0.5f);
            EXPECT_GE(r.x, back.x - 0.5f);
            EXPECT_LE(r.x + r.w, back.x + back.w + 0.5f);
        }
    }
    engine::Screen::SetSize(1280, 720);
}
