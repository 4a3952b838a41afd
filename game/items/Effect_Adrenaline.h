#pragma once
#include "items/aEffect.h"

// The hero runs faster by speedBoost.
class Effect_Adrenaline : public aEffect {
public:
    // Factor on the hero's run speed while the effect runs.
    float speedBoost = 1.5f;
    Effect_Adrenaline(float effectTimer, bool isStackable);
    void StartEffect() override;
    void EndEffect() override;
};
