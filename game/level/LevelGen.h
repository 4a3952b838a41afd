#pragma once
#include <array>

class LevelParameters;

// Builds the building of a level: ceiling, top floor, a column of random
// designs drawn from the level's generator, the ground floor and three stars.
class LevelGen {
public:
    // Replaces any earlier building ("Level") in the current scene.
    void GenerateFloors(LevelParameters& levelParameters);

    // What the last run did (for the dump and the tests).
    bool completed = false;  // every position got a design
    int draws = 0;        // floor draws, redraws included
    int count22 = 0;      // draws of design 22 that spent the budget
    int budgetLeft = 0;
    int starObjects = 0;
    std::array<int, 3> stars{};
};
