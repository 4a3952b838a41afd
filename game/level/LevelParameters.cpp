/*
 * Starts a building's generation budget at zero for each collectible kind below TotalTypes.
 */
#include "level/LevelParameters.h"

#include "foundation/Enumerations.h"

LevelParameters::LevelParameters(bool litLevel_, int32_t numFloors_)
    : litLevel(litLevel_), numFloors(numFloors_), genCount(static_cast<size_t>(CollectibleTypes::TotalTypes), 0) {}
