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
#include "level/LevelManager.h"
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

// The level camera's box is the building's outer walls (x -11..11): a narrow
// screen never shows past them, a wide one shows both, held still in the middle.
TEST_F(LevelSceneTest, TheCameraShowsTheWallsOnNarrowAndWideScreens) {
    struct Case {
        int w, h;
    };
    for (Case c : {Case{2340, 1080}, Case{1920, 1001}, Case{1024, 768}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine::Runtime::Get().Reset();
        engine::Screen::SetSize(c.w, c.h);
        engine::CommandLine::Set("--level", "1");
        ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("LevelScene"));
        auto* cam = engine::GameObject::Find("Main Camera");
        ASSERT_NE(cam, nullptr);
        float halfWidth = cam->GetComponent<engine::Camera>()->orthographicSize * float(c.w) / float(c.h);
        Frames(60);
        float x = cam->transform()->position().x;
        Frames(1);
        EXPECT_EQ(cam->transform()->position().x, x);
        if (2 * halfWidth >= 22) {
            EXPECT_EQ(x, 0.0f);
        } else {
            EXPECT_GE(x - halfWidth, -11 - 1e-4f);
            EXPECT_LE(x + halfWidth, 11 + 1e-4f);
        }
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
