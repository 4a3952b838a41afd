#pragma once
#include "engine/core/Component.h"

// On the bootstrap object, before GameManager: gives the local game services
// their sign-in window and screens and the local advert service its house
// advert card, for the whole run.
class GameServicesUiInstaller : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;
};
