/*
 * Turns the stored integer into a yes or no; any non-zero value reads as on.
 */
#include "foundation/FlashingPreference.h"

#include "engine/platform/Preferences.h"

bool FlashingPreference::ReducedFlashing() { return engine::Preferences::GetInt(Key, 0) != 0; }

void FlashingPreference::SetReducedFlashing(bool on) { engine::Preferences::SetInt(Key, on ? 1 : 0); }
