#pragma once
// The designer's floor file (assets/floors/*.floor): a header, a tile map of
// five rows by twenty columns and entries for what stands on the map, read
// into a FloorDesign for the building planner, the checks and the object
// builder (FloorObjects.h). See assets/floors/README.md.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Data.h"

namespace level {

constexpr int kFloorColumns = 20;  // inner width in units
constexpr int kFloorRows = 5;      // rows 0-3 the room, row 4 the slab
constexpr float kFloorHeight = 5.0f;

// Centre of a map cell in the floor's local space: the slab's top is y = 0,
// the room spans y 0..4 and x -10..10.
inline float CellX(int col) { return -9.5f + static_cast<float>(col); }
inline float CellY(int row) { return 3.5f - static_cast<float>(row); }

struct FloorSpawnEntry {
    int item = 0;  // CollectibleTypes value
    float chance = 0;
};

struct FloorSpawn {
    int col = 0, row = 0;
    std::vector<FloorSpawnEntry> entries;
    int line = 0;
};

// Guards and hazards: where they stand and when they appear. A guard is
// built from his kind's template (GuardTemplatePath); a hazard whose class is
// not in the game yet is a plain entity that is switched and counted.
struct FloorActor {
    bool guard = true;       // guard (walks a route) or static hazard
    std::string className;   // "Patroller", "SteamSpout", ...
    int gameEntity = 0;      // GameEntities value
    int col = 0, row = 0;
    int routeFrom = 0, routeTo = 0;  // columns on the guard's row
    float speed = 2.0f;
    int minLevel = 0, maxLevel = 1000;
    int32_t attributes = 3;
    int line = 0;
};

enum class PickupKind { Coin, Gem, Star };
struct FloorPickup {
    PickupKind kind;
    int col = 0, row = 0;
};

struct FloorDesign {
    std::string file;
    std::string design;  // "1" .. "25", "Ceiling", "GroundFloor"
    int number = 0;      // 1..25, 0 for the ceiling and the ground floor
    int32_t floorID = 0;
    int32_t floorUpperMask = -1;
    int minLevel = 0, maxLevel = 1000;
    int32_t attributes = 1;  // BaseAttributes
    std::vector<std::string> map;  // kFloorRows strings of kFloorColumns
    std::vector<FloorSpawn> spawns;  // map order
    std::vector<FloorActor> actors;  // map order
    std::vector<FloorPickup> pickups;  // map order
    std::vector<std::pair<int, int>> signs;  // (col, row)
    int triggerFrom = -1, triggerTo = -1;  // rows of the floor trigger
    bool hasStart = false, hasLoot = false, hasFinish = false;
    int startCol = 0, lootCol = 0, finishCol = 0;
    // Gates ('D', a column of the room), left to right: the k-th "Switch"
    // hazard of the map opens the k-th gate.
    std::vector<int> gates;

    bool Solid(int col, int row) const;    // '=', '#' or a gate (closed, as the checks see it)
    bool OneWay(int col, int row) const;   // '-'
    // Columns of the slab row the hero can drop through.
    std::vector<int> Holes() const;
};

// Throws engine::DataError naming the file, the line and the field.
FloorDesign ParseFloorFile(const std::string& text, const std::string& file);
// The hazard class whose lines open the design's gates.
constexpr const char* kSwitchClass = "Switch";

// The names the file gives item kinds (CollectibleTypes values) and entity
// kinds (GameEntities values); "None" for a value without one.
std::string CollectibleName(int item);
std::string EntityName(int gameEntity);

// The design behind a resource path ("Floors/FloorType-3"), parsed once;
// null when missing (logged when the file is bad).
const FloorDesign* FindFloorDesign(const std::string& resourcePath);
void ClearFloorDesigns();

}  // namespace level
