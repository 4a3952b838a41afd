#pragma once
// The rules every building follows, kept once: the level scene, the planner
// behind --check-floors, --dump-building and --render-building, and the
// autopilot all read them from here, so what the checks certify is what the
// player gets.
#include <array>
#include <cstdint>

namespace level {

constexpr int kCollectibleCount = 10;

struct LevelRules {
    // Floor count: 50 + 5 x (level - 1) floors, at most 500; the tutorial 35.
    int startingFloors = 50;
    int floorIncrease = 5;
    int maximumFloors = 500;
    int tutorialFloors = 35;
    // The generator of a building is seeded with its floor count plus this.
    int seedOffset = 100;
    // Every fifth level is dark (the tutorial is lit).
    int darkEvery = 5;
    // Star floors: the list of star objects loses this many floors' worth at
    // the top and the bottom before it is cut into three bands.
    int starFloorsToSkipTop = 5;
    int starFloorsToSkipBottom = 5;
    // The random designs drawn for the floors between the top and the ground.
    int firstRandomDesign = 2;
    int lastRandomDesign = 25;
    // The hardest design, rationed: as many draws as the difficulty's whole
    // part (Easy 1, Normal 2, Hard 3; a negative one never runs out).
    int rationedDesign = 22;
    // Item budget: per potion kind the difficulty's whole part (at least 1)
    // plus one for every full 20 floors beyond the starting count; per time
    // machine and EMP device the difficulty's part alone.
    int floorsPerExtraPotion = 20;
    // Spawn chance: a spawn point's entry wins its draw when its chance plus
    // (difficulty - budget left) x this x (floor index / floors, whole-number
    // division) is at least the draw.
    float depthChanceStep = 0.25f;
    // Difficulty when no settings exist (Normal).
    float defaultDifficulty = 2.0f;
};

inline constexpr LevelRules kLevelRules{};

// Floors of level n's building (the tutorial's when tutorial is set).
int FloorCount(int levelNumber, bool tutorial);
// The seed of a building of that many floors.
int BuildingSeed(int totalFloors);
// Whether level n is lit.
bool LitLevel(int levelNumber, bool tutorial);
// Items the spawn points may create, indexed by CollectibleTypes.
std::array<int32_t, kCollectibleCount> ItemBudget(int totalFloors, float difficultyLevel);
// Draws of the rationed design the building may spend.
int RationedDesignBudget(float difficultyLevel);
// Width of each of the three star bands (list positions).
int StarBand(int totalFloors, int starFloorsToSkipTop, int starFloorsToSkipBottom);
// The chance a spawn point's entry has against its draw on the floor at
// floorIndex, with left items of its kind still in the budget.
float SpawnChance(float entryChance, float difficultyLevel, int left, int floorIndex, int numFloors);

}  // namespace level
