#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

// Content of the game-services window: the notice and the connect and
// disconnect buttons.
class GameServicesOverlay : public engine::Component {
public:
    engine::Ref<engine::Text> gameServicesRequiredText;

    void Start() override;
    void ConnectToGameServices();
    void DisconnectFromGameServices();
};
