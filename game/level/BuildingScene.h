#pragma once
// A level's building generated the way the level scene does it: the level
// state prepared through LevelInfo, LevelGen run on real floor objects, and
// the result read back from the scene. Used by --dump-building,
// --render-building and the tests that hold the planner to the generator.
#include "level/BuildingPlan.h"

class LevelGen;
class LevelParameters;

namespace level {

// Prepares GameData for the level (difficulty, tutorial flag, PrepareNewLevel,
// star margins; a seed other than the level's own replaces the generator) and
// returns the generation record with the item budget filled in.
LevelParameters PrepareLevel(const LevelSetup& setup, int numFloors = 0);

// Prepares the level and builds it into the current scene; numFloors 0 means
// the level's floor count.
BuildingPlan GenerateBuilding(const LevelSetup& setup, int numFloors = 0);

// What the last LevelGen run left in the scene ("Level"), in the planner's terms.
BuildingPlan ReadBuilding(const LevelGen& gen, const LevelParameters& parameters);

}  // namespace level
