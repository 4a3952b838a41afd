#pragma once
#include "items/aEffect.h"

// Switches lasers and tesla coils off and stops the flying platforms (they
// listen to MSG_Emp), and dims the level light.
class Effect_Emp : public aEffect {
public:
    Effect_Emp(float effectTimer, bool isStackable);
    void StartEffect() override;
    void EndEffect() override;
};
