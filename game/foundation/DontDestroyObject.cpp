/*
 * Marks its object on waking, so later scene loads keep it.
 */
#include "foundation/DontDestroyObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

void DontDestroyObject::Awake() { gameObject()->DontDestroyOnLoad(); }

NABBER_COMPONENT(DontDestroyObject, "DontDestroyObject") {}
