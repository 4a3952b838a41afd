#pragma once
#include "items/aEffect.h"

class Effect_Invis : public aEffect {
public:
    Effect_Invis(float effectTimer, bool isStackable);
    void StartEffect() override;
    void EndEffect() override;
};
