/*
 * Registers the empty marker component by name, without fields or actions.
 */
#include "ui/ContentOverlay.h"

#include "engine/core/Registry.h"

NABBER_COMPONENT(ContentOverlay, "ContentOverlay") {}
