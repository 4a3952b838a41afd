#pragma once
#include "items/aEffect.h"

// Slows the hero to half speed and tints him green.
class Effect_Poison : public aEffect {
public:
    Effect_Poison(float effectTimer, bool isStackable);
    void StartEffect() override;
    void EndEffect() override;
};
