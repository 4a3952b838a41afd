#pragma once
#include "items/aEffect.h"

class Effect_Poison : public aEffect {
public:
    Effect_Poison(float effectTimer, bool isStackable);
    void StartEffect() override;
    void EndEffect() override;
};
