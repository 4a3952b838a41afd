#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class PlayerController;

// The hero's torch: switched on and off, turned toward his facing. Lights
// ignore mirroring, so a mirrored hero needs his torch turned by hand.
class Flashlight : public engine::Component {
public:
    std::array<float, 3> euler{0, 0, 0};
    // Scene wiring: when set, the torch follows this hero's facing every frame.
    engine::Ref<PlayerController> follow;

    void SetActive(bool active);
    // Points the torch left (z 90) when the hero faces left, else right (z 270).
    void FlipFlashlight(PlayerController& playerController);

    void LateUpdate() override;
};
