/*
 * Passes its type and timing to the base and adds no behaviour.
 */
#include "items/Effect_Stunned.h"

Effect_Stunned::Effect_Stunned(float effectTimer, bool isStackable) : aEffect(EffectType::Stunned, effectTimer, isStackable) {}
