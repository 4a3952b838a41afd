#pragma once
#include "items/aEffect.h"

// The time machine: the world runs at a quarter of its speed.
class Effect_Clock : public aEffect {
public:
    Effect_Clock(float effectTimer, bool isStackable);
    void StartEffect() override;
    void EndEffect() override;
};
