/*
 * Starts a level straight from the menu by button or Enter, and returns to the menu on Escape.
 * Choosing a level first adjusts the settings, then prepares the shared level data, then loads the
 * level scene.
 */
#include "ui/QuickStart.h"

#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "level/LevelInfo.h"
#include "progress/SettingsInfo.h"

void QuickStart::PlayLevel(int level) {
    GameData& gd = GameManager::EnsureGameData();
    // As the level menu does: a chosen level is not the tutorial, and the
    // difficulty follows the player's mode.
    if (auto& settings = gd.settingsInfo) {
        settings->showTutorial = false;
        settings->SetDifficultyLevel();
    }
    // A negative number becomes level 1, while 0 passes through: -3 prepares level 1, 0 prepares
    // level 0.
    gd.levelInfo->PrepareNewLevel(gd.buildingNumber, level < 0 ? 1 : level);
    engine::Runtime::Get().LoadScene("LevelScene");
}

void QuickStart::Quit() { engine::Runtime::Get().RequestQuit(); }

void QuickStart::Update() {
    using engine::Input;
    using engine::Key;
    // One Update serves both sides: Escape counts in the level scene alone, and Enter in any other
    // scene this component lives in.
    if (engine::Runtime::Get().activeSceneName() == "LevelScene") {
        if (Input::GetKeyDown(Key::Escape)) engine::Runtime::Get().LoadScene("MainMenuScene");
    } else if (Input::GetKeyDown(Key::Return)) {
        Play();
    }
}

NABBER_COMPONENT(QuickStart, "QuickStart") {
    t.Field("levelNumber", &QuickStart::levelNumber)
        .Action("Play", &QuickStart::Play)
        .Action("PlayLevel", &QuickStart::PlayLevel)
        .Action("Quit", &QuickStart::Quit);
}
