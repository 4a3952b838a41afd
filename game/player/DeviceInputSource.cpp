#include "player/InputSource.h"

// The engine's keyboard and player one's virtual gamepad.
bool DeviceInputSource::KeyHeld(HeroKey) const { return false; }
bool DeviceInputSource::KeyPressed(HeroKey) const { return false; }
bool DeviceInputSource::PadHeld(PadButton) const { return false; }
