#pragma once
#include "items/aEffect.h"

class Effect_Stunned : public aEffect {
public:
    Effect_Stunned(float effectTimer, bool isStackable);
    void StartEffect() override;
    void EndEffect() override;
};
