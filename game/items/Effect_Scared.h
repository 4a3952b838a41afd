#pragma once
#include "items/aEffect.h"

class Effect_Scared : public aEffect {
public:
    Effect_Scared(float effectTimer, bool isStackable);
    void StartEffect() override;
    void EndEffect() override;
};
