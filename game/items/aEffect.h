#pragma once
#include "foundation/Enumerations.h"

// A timed change to the hero or the level. The effect manager starts it, counts
// its time down in real time and ends it; the effect itself only writes shared
// state (the hero's speed factor and tint, the time scale, the level light).
class aEffect {
public:
    EffectType effectType;
    // Seconds left; the effect ends in the frame this drops to 0 or below.
    float effectTimer;
    // Queued while one of its type runs: add the time (true) or drop it (false).
    bool isStackable;

    aEffect(EffectType effectType, float effectTimer, bool isStackable)
        : effectType(effectType), effectTimer(effectTimer), isStackable(isStackable) {}
    virtual ~aEffect() = default;

    virtual void StartEffect() {}
    virtual void EndEffect() {}
};
