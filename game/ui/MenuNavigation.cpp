/*
 * Changes scenes for the menu buttons. The exits to the level menu, settings, main menu and store
 * share one helper that lifts the pause and then asks the runtime for the scene; the tutorial goes
 * through StartLevel, and quitting is a request to the runtime.
 */
#include "ui/MenuNavigation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/platform/AppInfo.h"
#include "engine/core/Runtime.h"
#include "level/LevelStart.h"
#include "ui/PauseMenu.h"

namespace {
void UnpauseAndLoad(const char* scene) {
    // The pause flag is static and would stay set in the next scene. The call also plays the
    // unpause sound, even if the game was not paused.
    PauseMenu::PauseOrUnpause(false);
    engine::Runtime::Get().LoadScene(scene);
}
}  // namespace

void MenuNavigation::GoToLevelMenu() { UnpauseAndLoad("LevelMenuScene"); }

// The pause panel's button: the same way out under its own name.
void MenuNavigation::GoToLevelMenuAndUnpause() { GoToLevelMenu(); }

void MenuNavigation::GoToTutorial() {
    // Level 0 is the tutorial; the pause state is not touched in this method.
    StartLevel(0, LevelStartMode::Tutorial, LevelDoor::Level);
}

void MenuNavigation::GoToSettingsMenu() { UnpauseAndLoad("SettingsMenuScene"); }

void MenuNavigation::GoToMainMenu() { UnpauseAndLoad("MainMenuScene"); }

void MenuNavigation::GoToStore() { UnpauseAndLoad("StoreScene"); }

void MenuNavigation::QuitApplication() { engine::Runtime::Get().RequestQuit(); }

void MenuNavigation::Start() {
    if (engine::AppInfo::Platform() != "WebGLPlayer") return;
    // A scene without an object named "Quit" is left as it is.
    if (engine::GameObject* quit = engine::GameObject::Find("Quit")) quit->SetActive(false);
}

NABBER_COMPONENT(MenuNavigation, "MenuNavigation") {
    t.Action("GoToLevelMenu", &MenuNavigation::GoToLevelMenu)
        .Action("GoToLevelMenuAndUnpause", &MenuNavigation::GoToLevelMenuAndUnpause)
        .Action("GoToTutorial", &MenuNavigation::GoToTutorial)
        .Action("GoToSettingsMenu", &MenuNavigation::GoToSettingsMenu)
        .Action("GoToMainMenu", &MenuNavigation::GoToMainMenu)
        .Action("GoToStore", &MenuNavigation::GoToStore)
        .Action("QuitApplication", &MenuNavigation::QuitApplication);
}
