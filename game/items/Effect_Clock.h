#pragma once
#include "items/aEffect.h"

class Effect_Clock : public aEffect {
public:
    Effect_Clock(float effectTimer, bool isStackable);
    void StartEffect() override;
    void EndEffect() override;
};
