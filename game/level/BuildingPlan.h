#pragma once
// The building of a level worked out from the floor files and the level's
// rules: designs, items and stars drawn from the level's generator. The one
// plan of a building: LevelGen builds the level's objects from it, and
// --check-floors, --dump-building, --render-building, the race and the
// benchmarks read it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/Random.h"
#include "level/FloorFile.h"
#include "level/LevelRules.h"

namespace level {

constexpr int kGameEntityCount = 18;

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
    int seed = 150;  // informational when the plan is given the level's generator
    int starSkipTop = kLevelRules.starFloorsToSkipTop, starSkipBottom = kLevelRules.starFloorsToSkipBottom;
    std::array<int32_t, kCollectibleCount> genCount{};

    // Floor count, lighting, seed and item budget of a level by the rules
    // (LevelRules), as the game sets them.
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
    std::vector<int> itemSpawns;  // for each of items, its spawn point (design order)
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
    std::array<int32_t, kCollectibleCount> genCount{};  // item budget left
    int budgetLeft = 0;               // the rationing budget of design 22
    int draws = 0;                    // floor draws, redraws included
    int count22 = 0;                  // draws of design 22, rejected ones included
};

// Plans the building. maxDraws > 0 stops the floor draws (ok false, error
// set) after that many; the floors planned so far, the ground floor and the
// stars follow, so a bad set of designs never hangs the game.
BuildingPlan PlanBuilding(const LevelSetup& setup, long maxDraws = 0);
// With the level's own generator (it draws on from where it stands) and the
// number of floors to build.
BuildingPlan PlanBuilding(const LevelSetup& setup, engine::Random& rnd, int numFloors, long maxDraws);

// One spawn point's draws: one per entry visited, in order, before any test.
// The first entry whose kind has budget left, whose chance wins and for
// which place(kind) succeeds takes one unit of the budget. Returns the
// index of that entry, or -1 when the point stays empty.
template <class Entries, class Place>
int DrawSpawnPoint(const Entries& entries, engine::Random& rnd, int32_t* budget, size_t kinds, float difficultyLevel,
                   int floorIndex, int numFloors, Place&& place) {
    int index = 0;
    for (const auto& e : entries) {
        const int kind = e.item;
        const double r = rnd.NextDouble();
        if (kind >= 0 && static_cast<size_t>(kind) < kinds) {
            int32_t& left = budget[kind];
            if (left > 0 && SpawnChance(e.chance, difficultyLevel, left, floorIndex, numFloors) >= static_cast<float>(r) &&
                place(kind)) {
                --left;
                return index;
            }
        }
        ++index;
    }
    return -1;
}

// The building as JSON for --dump-building.
std::string BuildingJson(const LevelSetup& setup, const BuildingPlan& plan, const std::string& difficultyName);

// Resource path of a design: "Floors/FloorType-7", "Floors/Ceiling", ...
std::string FloorPath(int design);

}  // namespace level
