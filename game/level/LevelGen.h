#pragma once
#include <array>

#include "level/BuildingPlan.h"

class LevelParameters;

// Builds the building of a level into the scene: it plans the building with
// the level's generator (PlanBuilding: designs, items, stars) and puts up
// the plan with objects: ceiling, top floor, the planned designs, the
// ground floor, the planned items at their spawn points and the three stars.
class LevelGen {
public:
    // Replaces any earlier building ("Level") in the current scene.
    void GenerateFloors(LevelParameters& levelParameters);

    // The plan the last run built.
    level::BuildingPlan plan;

    // What the last run did (for the dump and the tests).
    bool completed = false;  // every position got a design
    int draws = 0;        // floor draws, redraws included
    int count22 = 0;      // draws of design 22 that spent the budget
    int budgetLeft = 0;
    int starObjects = 0;  // "Star" objects in the scene
    std::array<int, 3> stars{};
};
