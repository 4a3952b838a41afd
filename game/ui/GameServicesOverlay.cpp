#include "ui/GameServicesOverlay.h"

#include <utility>

#include "engine/core/Registry.h"
#include "engine/ui/Canvas.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "progress/SettingsInfo.h"
#include "services/GameServices.h"
#include "ui/WindowManager.h"

namespace {
// The connection, not the opt-in: reading that one is logged, and the
// window asks only to lay out its buttons.
bool SignedIn() { return Oxlumen::Gaming::GameServices::IsConnected; }
}  // namespace

void GameServicesOverlay::Start() {
    if (engine::Text* t = gameServicesRequiredText.get()) t->SetText(Globals::ConnectToGameServicesRequired);
    const bool signedIn = SignedIn();
    // The one button left takes the middle.
    for (auto [object, shown] : {std::pair{connectObject.get(), !signedIn}, std::pair{disconnectObject.get(), signedIn}}) {
        if (!object) continue;
        object->SetActive(shown);
        if (auto* r = object->GetComponent<engine::UIRect>(); r && shown) r->anchoredPosition.x = 0;
    }
}

void GameServicesOverlay::OnDestroy() {
    // Closed without a sign-in: the way to the store ends here.
    if (!signingIn_) Reset();
}

void GameServicesOverlay::OpenStoreAfterSignIn() { storeAfterSignIn_ = true; }

void GameServicesOverlay::Reset() {
    storeAfterSignIn_ = false;
    signingIn_ = false;
    GameManager::gameServicesConnect.Remove(&GameServicesOverlay::StoreOnSignIn);
}

void GameServicesOverlay::StoreOnSignIn(const void*, const Oxlumen::Gaming::GameServicesConnectEventArgs& e) {
    const bool go = storeAfterSignIn_ && e.ConnectedSuccesfully;
    Reset();  // one attempt only
    if (go) WindowManager::OpenWindow(WindowType::StoreWindow, -1, "StoreOverlay");
}

void GameServicesOverlay::ConnectToGameServices() {
    // The opt-in goes first: a sign-in that fails at once clears it again,
    // and a later outcome finds it set either way.
    if (GameManager::gameData && GameManager::gameData->settingsInfo)
        GameManager::gameData->settingsInfo->set_optedInGameServicesCloud(true);
    if (storeAfterSignIn_) {
        GameManager::gameServicesConnect.Remove(&GameServicesOverlay::StoreOnSignIn);
        GameManager::gameServicesConnect.Add(&GameServicesOverlay::StoreOnSignIn);
        signingIn_ = true;
    }
    GameManager::ConnectToGameServices(false);
    WindowManager::CloseWindow(int64_t{-1}, WindowType::GameServicesWindow);
}

void GameServicesOverlay::DisconnectFromGameServices() {
    Reset();
    GameManager::DisconnectFromGameServices();
    WindowManager::CloseWindow(int64_t{-1}, WindowType::GameServicesWindow);
}

NABBER_COMPONENT(GameServicesOverlay, "GameServicesOverlay") {
    t.Field("gameServicesRequiredText", &GameServicesOverlay::gameServicesRequiredText)
        .Field("connectObject", &GameServicesOverlay::connectObject)
        .Field("disconnectObject", &GameServicesOverlay::disconnectObject)
        .Action("ConnectToGameServices", &GameServicesOverlay::ConnectToGameServices)
        .Action("DisconnectFromGameServices", &GameServicesOverlay::DisconnectFromGameServices);
}
