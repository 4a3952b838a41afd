/*
 * Works out a building's numbers from kLevelRules and the arguments alone, keeping no state, so
 * the same input gives the same building wherever it is asked for.
 */
#include "level/LevelRules.h"

#include <algorithm>

namespace level {

int FloorCount(int levelNumber, bool tutorial) {
    const LevelRules& r = kLevelRules;
    if (tutorial) return r.tutorialFloors;
    // Level 1 gives 50 floors and level 11 gives 100; level 91 is the first to reach the cap of
    // 500.
    return std::min(r.maximumFloors, r.startingFloors + r.floorIncrease * (levelNumber - 1));
}

int BuildingSeed(int totalFloors) { return totalFloors + kLevelRules.seedOffset; }

// Level 0 divides evenly too, so without the tutorial flag it counts as dark.
bool LitLevel(int levelNumber, bool tutorial) { return levelNumber % kLevelRules.darkEvery != 0 ? true : tutorial; }

std::array<int32_t, kCollectibleCount> ItemBudget(int totalFloors, float difficultyLevel) {
    const LevelRules& r = kLevelRules;
    // Fewer floors than the starting count, as in the tutorial, add nothing; 95 floors add 45 / 20
    // = 2.
    const int extra = std::max(0, totalFloors - r.startingFloors) / r.floorsPerExtraPotion;
    const int base = std::max(1, static_cast<int>(difficultyLevel));
    std::array<int32_t, kCollectibleCount> budget{};
    budget[4] = budget[5] = base + extra;  // invisibility and adrenaline potions
    budget[6] = budget[7] = base;          // time machine and EMP device
    return budget;
}

int RationedDesignBudget(float difficultyLevel) { return static_cast<int>(difficultyLevel); }

int StarBand(int totalFloors, int starFloorsToSkipTop, int starFloorsToSkipBottom) {
    // 50 floors with 5 skipped at each end: 38 / 3 = 12, the remainder dropped.
    return (totalFloors - starFloorsToSkipTop - starFloorsToSkipBottom - 2) / 3;
}

float SpawnChance(float entryChance, float difficultyLevel, int left, int floorIndex, int numFloors) {
    // The quotient is whole-number: 0 on every floor above the last one,
    // which is all the generator asks.
    const int depth = numFloors > 0 ? floorIndex / numFloors : 0;
    return entryChance + (difficultyLevel - static_cast<float>(left)) * kLevelRules.depthChanceStep *
                             static_cast<float>(depth);
}

}  // namespace level
