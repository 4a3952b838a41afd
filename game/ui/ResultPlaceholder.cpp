/*
 * Writes a short summary of the level just played from the shared LevelInfo, once on start, then
 * waits for a key or the button to return to the main menu.
 */
#include "ui/ResultPlaceholder.h"

#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "level/LevelInfo.h"
#include "ui/PauseMenu.h"

void ResultPlaceholder::Start() {
    const GameData& gd = GameManager::EnsureGameData();
    const LevelInfo& info = *gd.levelInfo;
    // floorCountIndex counts from 0, so an index of 2 is shown as 3 floors.
    const std::string text = "LEVEL " + gd.FullLevelNumber() + "\nFLOORS PASSED: " +
                             std::to_string(info.floorCountIndex + 1) + "\nTIME: " + info.levelTime();
    if (auto* t = summaryText.get()) t->SetText(text);
}

void ResultPlaceholder::Update() {
    using engine::Input;
    using engine::Key;
    // Acts on the release of the key. The press is over by then, so QuickStart, which starts a
    // level when Enter goes down, needs a fresh press in the menu.
    if (Input::GetKeyUp(Key::Return) || Input::GetKeyUp(Key::Escape)) BackToMainMenu();
}

// As a navigation button: the next scene never starts paused (the siren's
// wait may have ended in a paused game).
void ResultPlaceholder::BackToMainMenu() {
    PauseMenu::PauseOrUnpause(false);
    engine::Runtime::Get().LoadScene("MainMenuScene");
}

NABBER_COMPONENT(ResultPlaceholder, "ResultPlaceholder") {
    t.Field("summaryText", &ResultPlaceholder::summaryText).Action("BackToMainMenu", &ResultPlaceholder::BackToMainMenu);
}
