#pragma once
// The hero code reads the shared movement states and the keyboard switch from
// the foundation. Until those headers are on this branch, equal stand-ins keep
// the hero building; they disappear by themselves once the real ones exist.
#if __has_include("foundation/Enumerations.h")
#include "foundation/Enumerations.h"
#else
enum class MovementState : int {
    NONE = -1, IDLE = 0, WALKING = 1, RUNNING = 2, JUMPING = 3, HANGING = 4, FALLING = 5,
    FLOATING = 6, FLYING = 7, SWIMMING = 8, CLIMBING = 9, STUNNED = 10, DIZZY = 11,
    KNOCKBACK = 12, DEAD = 99
};
#endif

#if __has_include("foundation/Globals.h")
#include "foundation/Globals.h"
#define NABBER_HERO_HAS_GLOBALS 1
#endif

namespace hero {
// Globals::ForceKeyboardInput, read and written through these two.
bool ForceKeyboardInput();
void SetForceKeyboardInput(bool on);
}  // namespace hero
