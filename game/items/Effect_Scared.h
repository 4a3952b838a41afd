#pragma once
#include "items/aEffect.h"

// Cries for help; while it runs the level controller scrambles the hero's input.
class Effect_Scared : public aEffect {
public:
    Effect_Scared(float effectTimer, bool isStackable);
    void StartEffect() override;
};
