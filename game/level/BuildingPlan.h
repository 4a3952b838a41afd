#pragma once
// The building of a level worked out from the floor files alone, draw for
// draw as LevelGen builds it with objects: the same designs, items and stars
// from the same generator. Used by --dump-building, --check-floors and the
// benchmarks; a test keeps it and LevelGen in step.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/Random.h"
#include "level/FloorFile.h"

namespace level {

constexpr int kGameEntityCount = 18;
constexpr int kCollectibleCount = 10;

// Whether a thing with these appearance values belongs to the level.
inline bool Appears(int level, bool lit, int minLevel, int maxLevel, int32_t attributes) {
    if (level < minLevel || level > maxLevel) return false;
    return (attributes & (lit ? 1 : 2)) != 0;
}

// What the level's state says before generation (floor count, lighting, seed).
struct LevelSetup {
    int levelNumber = 1;
    bool tutorial = false;
    float difficultyLevel = 2;  // Easy 1, Normal 2, Hard 3; -3 in the tutorial
    int totalFloors = 50;
    bool lit = true;
    int seed = 150;
    int starSkipTop = 5, starSkipBottom = 5;
    std::array<int, kCollectibleCount> genCount{};

    // Floor count, lighting, seed and item budget of a level as the game sets them.
    static LevelSetup For(int levelNumber, float difficultyLevel, bool tutorial);
};

// An item template's appearance values ("Items/Clock").
struct ItemTemplateInfo {
    bool exists = false;
    int gameEntity = 0;
    int minLevel = 0, maxLevel = 1000;
    int32_t attributes = 1;
};
const char* ItemTemplatePath(int collectibleType);  // null: the kind never spawns
const ItemTemplateInfo& ItemTemplate(int collectibleType);
void ClearItemTemplates();

struct PlacedFloor {
    int position = 0;        // from the top: 0 the top floor, numFloors - 1 the ground
    std::string design;      // "1".."25", "Ceiling", "GroundFloor"
    const FloorDesign* floor = nullptr;
    float y = 0;             // local y of the floor (the ceiling: 1)
    int sign = 0;            // number on its elevator signs
    std::vector<int> items;  // CollectibleTypes its spawn points created
    // The choice values of its FloorManager.
    int32_t floorID = 0, floorUpperMask = -1;
    int minLevel = 0, maxLevel = 1000;
    int32_t attributes = 1;
};

struct BuildingPlan {
    bool ok = false;
    std::string error;
    std::vector<PlacedFloor> floors;  // top to bottom, the ceiling first
    std::array<int, 3> stars{};      // list positions switched on
    int starObjects = 0;
    std::array<int, kGameEntityCount> gameEntities{};
    std::array<int, kCollectibleCount> genCount{};
    int budgetLeft = 0;               // the rationing budget of design 22
    int draws = 0;                    // floor draws, redraws included
    int count22 = 0;                  // draws of design 22, rejected ones included
};

// Plans the building. maxDraws > 0 stops (ok false) after that many floor
// draws, for checks that must not hang on bad designs.
BuildingPlan PlanBuilding(const LevelSetup& setup, long maxDraws = 0);
BuildingPlan PlanBuilding(const LevelSetup& setup, engine::Random& rnd, int numFloors, long maxDraws);

// The building as JSON for --dump-building.
std::string BuildingJson(const LevelSetup& setup, const BuildingPlan& plan, const std::string& difficultyName);

// Resource path of a design: "Floors/FloorType-7", "Floors/Ceiling", ...
std::string FloorPath(int design);

}  // namespace level
