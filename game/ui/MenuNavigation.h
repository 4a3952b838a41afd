#pragma once
#include "engine/core/Component.h"

// The scene-changing buttons of every menu. Each way out of a scene except
// the tutorial and quitting unpauses first, so the next scene runs at
// normal speed wherever the button was pressed.
class MenuNavigation : public engine::Component {
public:
    void GoToLevelMenu();
    void GoToLevelMenuAndUnpause();
    void GoToTutorial();
    void GoToSettingsMenu();
    void GoToMainMenu();
    void GoToStore();
    void QuitApplication();

    // A browser page cannot be quit: its menu's "Quit" button is hidden there.
    void Start() override;
};
