#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "level/LevelInfo.h"
#include "progress/SettingsInfo.h"
#include "support/EngineFixture.h"
#include "ui/PauseMenu.h"
#include "support/SdlEvents.h"

namespace {

using testsupport::KeyEvent;
using testsupport::MouseButtonEvent;

class QuickStartTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Input::Reset();
        engine::Input::SetScreenSize(1280, 720);
    }
    void TearDown() override {
        PauseMenu::isGamePaused = false;
        EngineTest::TearDown();
        engine::Input::Reset();
    }
    // One frame as the game runs it: new input, the frame's event, the frame.
    void Frame(const SDL_Event* e = nullptr) {
        engine::Input::NewFrame();
        if (e) engine::Input::HandleEvent(*e);
        engine::Runtime::Get().Tick(1.0f / 60.0f);
    }
    void Press(const SDL_Event& down, const SDL_Event& up) {
        Frame(&down);
        Frame(&up);
        Frame();  // a scene asked for during the frame comes in after it
    }
    void Click(int x, int y) { Press(MouseButtonEvent(true, x, y), MouseButtonEvent(false, x, y)); }
    void Tap(SDL_Scancode key) { Press(KeyEvent(key, true), KeyEvent(key, false)); }
    const std::string& Scene() { return engine::Runtime::Get().activeSceneName(); }
};

// The way from the main menu into a level and back, as a player clicks it.
TEST_F(QuickStartTest, PlayStartsLevelOneAndThePausePanelComesBack) {
    // Started through the bootstrap, as a new player: the record still asks for the tutorial.
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("Bootstrap"));
    Frame();
    ASSERT_TRUE(GameManager::EnsureGameData().settingsInfo->showTutorial);
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("MainMenuScene"));
    Frames(1);
    Click(640, 290);  // "Play" in the middle of a 1280x720 screen
    ASSERT_EQ(Scene(), "LevelScene");
    GameData& gd = GameManager::EnsureGameData();
    EXPECT_EQ(gd.levelNumber, 1);
    EXPECT_EQ(gd.levelInfo->totalFloors(), 50);  // level 1's building, not the tutorial's 35 floors
    EXPECT_FALSE(gd.settingsInfo->showTutorial);
    EXPECT_NE(engine::GameObject::FindWithTag("Player"), nullptr);

    // Escape pauses the level; the pause panel's main-menu button comes back, unpaused.
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(PauseMenu::isGamePaused);
    Click(640, 360 + 135);
    EXPECT_EQ(Scene(), "MainMenuScene");
    EXPECT_FALSE(PauseMenu::isGamePaused);
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(Scene(), "LevelScene");
}

TEST_F(QuickStartTest, QuitEndsTheGame) {
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("MainMenuScene"));
    Frames(1);
    Click(640, 370);
    EXPECT_TRUE(engine::Runtime::Get().quitRequested());
}

}  // namespace
