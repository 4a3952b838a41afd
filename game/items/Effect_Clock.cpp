#include "items/Effect_Clock.h"

#include "engine/core/Time.h"

Effect_Clock::Effect_Clock(float effectTimer, bool isStackable) : aEffect(EffectType::Clock, effectTimer, isStackable) {}

void Effect_Clock::StartEffect() {
    // The world slows to a quarter; the hero and the effect timers keep real time.
    engine::Time::timeScale = 0.25f;
}

void Effect_Clock::EndEffect() {
    engine::Time::timeScale = 1;
}
