#pragma once
#include <array>

#include "engine/core/Component.h"

class PlayerController;

// The hero's torch: switched on and off, turned toward his facing.
class Flashlight : public engine::Component {
public:
    std::array<float, 3> euler{0, 0, 0};

    void SetActive(bool active);
    // Points the torch left (z 90) when the hero faces left, else right (z 270).
    void FlipFlashlight(PlayerController& playerController);
};
