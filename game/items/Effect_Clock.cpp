#include "items/Effect_Clock.h"

#include "foundation/WorldClock.h"

Effect_Clock::Effect_Clock(float effectTimer, bool isStackable) : aEffect(EffectType::Clock, effectTimer, isStackable) {}

void Effect_Clock::StartEffect() {
    // The world slows to a quarter; the hero and the effect timers keep real time.
    WorldClock::SetTimeMachine(true);
}

void Effect_Clock::EndEffect() {
    WorldClock::SetTimeMachine(false);
}
