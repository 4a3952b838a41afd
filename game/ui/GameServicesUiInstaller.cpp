/*
 * Plugs the game's own windows into the local services through static setters. Awake hands over
 * one object for sign-in, one for the service screens and one for adverts, and OnDestroy takes all
 * three back.
 */
#include "ui/GameServicesUiInstaller.h"

#include <memory>

#include "engine/core/Registry.h"
#include "services/LocalAdvertService.h"
#include "services/LocalGameServicesClient.h"
#include "ui/HouseAdvertPresenter.h"
#include "ui/LocalServicesScreens.h"
#include "ui/LocalSignInPrompt.h"

void GameServicesUiInstaller::Awake() {
    Oxlumen::Gaming::LocalGameServicesClient::SetSignInPrompt(std::make_shared<LocalSignInPrompt>());
    Oxlumen::Gaming::LocalGameServicesClient::SetScreens(std::make_shared<LocalServicesScreens>());
    Oxlumen::NabberNed::Adverts::LocalAdvertService::SetPresenter(std::make_shared<HouseAdvertPresenter>());
}

// The run is over (or a test's runtime is reset): nothing is left to show them on.
void GameServicesUiInstaller::OnDestroy() {
    // The setters are static and not tied to this component's life, so each needs its own null
    // here.
    Oxlumen::Gaming::LocalGameServicesClient::SetSignInPrompt(nullptr);
    Oxlumen::Gaming::LocalGameServicesClient::SetScreens(nullptr);
    Oxlumen::NabberNed::Adverts::LocalAdvertService::SetPresenter(nullptr);
}

NABBER_COMPONENT(GameServicesUiInstaller, "GameServicesUiInstaller") {}
