#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "items/aEffect.h"

// The level's running effects, at most one per type, in the order they were
// started. Sits on the level controller's object (LevelInfo::effectManager).
class EffectManager : public engine::Component {
public:
    // Owns its effects; effects still running when the level ends are dropped
    // without their end.
    std::vector<std::unique_ptr<aEffect>> activeEffects;

    // Starts the effect, adds its time to a running one of its type when it is
    // stackable, or drops it.
    void QueueEffect(std::unique_ptr<aEffect> effect);
    // The first running effect of the type, or null.
    aEffect* FindEffect(EffectType effectType) const;

    // Counts every effect down in real time (standing still while paused),
    // ends the expired ones in list order, then removes them.
    void Update() override;
};
