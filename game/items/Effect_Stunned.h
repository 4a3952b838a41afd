#pragma once
#include "items/aEffect.h"

// Acts through its presence alone: the level controller neither reads input
// nor moves the hero while it runs.
class Effect_Stunned : public aEffect {
public:
    Effect_Stunned(float effectTimer, bool isStackable);
};
