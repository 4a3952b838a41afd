#pragma once
// A level's building generated the way the level scene does it: the level
// state prepared through LevelInfo, LevelGen putting up the plan with real
// floor objects, and the result read back from the scene. Used by
// --dump-building, --render-building and the tests that hold the objects to
// the plan.
#include "level/BuildingPlan.h"

class LevelGen;
class LevelParameters;

namespace level {

// The difficulty the level is played at (Normal without settings).
float CurrentDifficulty();

// The generation record of the level GameData holds prepared: its floor
// count and the rules' item budget. The level scene builds with it.
LevelParameters CurrentLevelParameters();

// The prepared level in the planner's terms: level number, tutorial,
// difficulty, floors, lighting, star margins, and the budget of parameters.
LevelSetup CurrentSetup(const LevelParameters& parameters);

// Prepares GameData for the level (StartLevel with the setup's tutorial flag,
// then its difficulty and star margins; a seed other than the level's own
// replaces the generator) and returns the generation record with the item budget filled in.
LevelParameters PrepareLevel(const LevelSetup& setup, int numFloors = 0);

// Prepares the level and builds it into the current scene; numFloors 0 means
// the level's floor count.
BuildingPlan GenerateBuilding(const LevelSetup& setup, int numFloors = 0);

// What the last LevelGen run left in the scene ("Level"), in the planner's terms.
BuildingPlan ReadBuilding(const LevelGen& gen, const LevelParameters& parameters);
// The same with the budget left that the run's plan reports.
BuildingPlan ReadBuilding(const LevelGen& gen);

}  // namespace level
