#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "services/GameServicesConnectEventArgs.h"

// Content of the game-services window: the notice and the connect and
// disconnect buttons. Signed out it offers the sign-in alone; signed in,
// the sign-out alone.
class GameServicesOverlay : public engine::Component {
public:
    engine::Ref<engine::Text> gameServicesRequiredText;
    engine::Ref<engine::GameObject> connectObject, disconnectObject;

    void Start() override;
    void OnDestroy() override;
    void ConnectToGameServices();
    void DisconnectFromGameServices();

    // The window was opened on the way to the store: a sign-in made from it
    // goes on to the store.
    static void OpenStoreAfterSignIn();
    static bool storeAfterSignIn() { return storeAfterSignIn_; }
    static void Reset();

private:
    static void StoreOnSignIn(const void* sender, const Oxlumen::Gaming::GameServicesConnectEventArgs& e);
    static inline bool storeAfterSignIn_ = false;
    static inline bool signingIn_ = false;
};
