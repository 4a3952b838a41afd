/*
 * Runs the two choices of the game-services window. Each button passes the request to GameManager
 * and then closes the window without looking at a result, so the outcome has to show elsewhere.
 */
#include "ui/GameServicesOverlay.h"

#include "engine/core/Registry.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "progress/SettingsInfo.h"
#include "ui/WindowManager.h"

void GameServicesOverlay::Start() {
    // A window without this text still works; only the notice is left out.
    if (engine::Text* t = gameServicesRequiredText.get()) t->SetText(Globals::ConnectToGameServicesRequired);
}

void GameServicesOverlay::ConnectToGameServices() {
    // The opt-in goes first: a sign-in that fails at once clears it again,
    // and a later outcome finds it set either way.
    if (GameManager::gameData && GameManager::gameData->settingsInfo)
        GameManager::gameData->settingsInfo->set_optedInGameServicesCloud(true);
    GameManager::ConnectToGameServices(false);
    WindowManager::CloseWindow(int64_t{-1}, WindowType::GameServicesWindow);
}

// Does not touch the opt-in flag itself, unlike connecting, which sets it before the call.
void GameServicesOverlay::DisconnectFromGameServices() {
    GameManager::DisconnectFromGameServices();
    WindowManager::CloseWindow(int64_t{-1}, WindowType::GameServicesWindow);
}

NABBER_COMPONENT(GameServicesOverlay, "GameServicesOverlay") {
    t.Field("gameServicesRequiredText", &GameServicesOverlay::gameServicesRequiredText)
        .Action("ConnectToGameServices", &GameServicesOverlay::ConnectToGameServices)
        .Action("DisconnectFromGameServices", &GameServicesOverlay::DisconnectFromGameServices);
}
