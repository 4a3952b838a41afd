#pragma once
#include "items/aEffect.h"

// The hero turns translucent; guards and static enemies ignore him meanwhile.
class Effect_Invis : public aEffect {
public:
    Effect_Invis(float effectTimer, bool isStackable);
    void StartEffect() override;
    void EndEffect() override;
};
