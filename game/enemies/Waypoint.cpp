/*
 * Registers by name the three point settings that WaypointManager reads along a route.
 */
#include "enemies/Waypoint.h"

#include "engine/core/Registry.h"

NABBER_COMPONENT(Waypoint, "Waypoint") {
    t.Field("waitSeconds", &Waypoint::waitSeconds)
        .Field("speedOut", &Waypoint::speedOut)
        .Field("flipCharacter", &Waypoint::flipCharacter);
}
