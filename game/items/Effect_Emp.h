#pragma once
#include "items/aEffect.h"

class Effect_Emp : public aEffect {
public:
    Effect_Emp(float effectTimer, bool isStackable);
    void StartEffect() override;
    void EndEffect() override;
};
