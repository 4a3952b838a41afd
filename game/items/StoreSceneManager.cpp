/*
 * Registers the store scene's marker component, which has no fields to expose.
 */
#include "items/StoreSceneManager.h"

#include "engine/core/Registry.h"

NABBER_COMPONENT(StoreSceneManager, "StoreSceneManager") {}
