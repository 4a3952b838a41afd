/*
 * Keeps the keyboard switch in Globals where that header exists, and otherwise in a variable
 * private to this file.
 */
#include "player/HeroEnums.h"

namespace hero {
#ifdef NABBER_HERO_HAS_GLOBALS
bool ForceKeyboardInput() { return Globals::ForceKeyboardInput; }
void SetForceKeyboardInput(bool on) { Globals::ForceKeyboardInput = on; }
#else
namespace { bool forceKeyboard = false; }
bool ForceKeyboardInput() { return forceKeyboard; }
void SetForceKeyboardInput(bool on) { forceKeyboard = on; }
#endif
}  // namespace hero
