#pragma once
// Checks of the floor designs for --check-floors and the tests: the header
// values, the floor graph (successors, deadly falls), that every floor can be
// crossed with left, right and jump only, and that every level generates.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "level/FloorFile.h"

namespace level {

struct FloorProblem {
    std::string design;  // "7", "Ceiling", ...
    std::string rule;    // "well-formed", "successor", "deadly-fall", "crossable", "guards", "chase", "generates"
    std::string detail;
    std::string file;    // the design's file, when one is to blame
};

// How far the hero's own jump carries him, in cells: his jump at the longest
// frame the game allows (the lowest one), the lesser of his two gravities'.
struct JumpReach {
    int rows = 0;              // the highest ledge he gets onto, in rows up
    std::vector<int> columns;  // [h]: columns across while h rows up, h = 0..rows
};
const JumpReach& HeroJumpReach();
// The same with his run at half speed (a guard or poison slowing him).
const JumpReach& SlowedJumpReach();

// Where the hero can get to inside one floor, moving with left, right and
// jump only. He is one column wide and two rows tall, jumps as HeroJumpReach
// says, falls through holes and one-way platforms do not stop him from below.
struct Reach {
    std::set<std::pair<int, int>> standing;  // (col, row) where he can stand
    std::set<int> exits;                     // hole columns he can drop out of
    bool landedInWall = false;
};
Reach ReachFrom(const FloorDesign& d, const std::vector<std::pair<int, int>>& starts, bool dropIn,
                const JumpReach& jump = HeroJumpReach());

// The hole columns of a floor's slab that the hero gets to from his start,
// never touching what lies in avoid (floor space): a flood fill of the
// room's free cells (one-way platforms let him by, the roof closes the room)
// in which a cell lying wholly inside avoid is closed. It knows no jump
// limits, so an empty answer means no way down at all leaves avoid aside.
std::set<int> WaysDownAvoiding(const FloorDesign& d, const engine::Rect& avoid);

// The top floor as the game builds it: the loot's trigger area in the
// floor's own space. False (error set) when the floor or its loot does not build.
bool TopFloorLootArea(engine::Rect& area, std::string& error);

// Designs: index 1..25 the numbered ones; ceiling and ground separately.
struct FloorSet {
    const FloorDesign* ceiling = nullptr;
    const FloorDesign* ground = nullptr;
    std::vector<const FloorDesign*> designs;  // [0] unused, [1] top floor, [2..25]
};
// Loads "Floors/..." through FindFloorDesign; missing ones are problems.
FloorSet LoadFloorSet(std::vector<FloorProblem>& problems);

// Everything but the generation runs (fast, fixtures in tests use it).
std::vector<FloorProblem> CheckFloorSet(const FloorSet& set);
// Plans every building of levels 0..100 in the three difficulties and the
// tutorial, each within drawsPerFloor draws per floor.
std::vector<FloorProblem> CheckGeneration(long drawsPerFloor);

// The whole check; the problems are printed by the command.
std::vector<FloorProblem> CheckFloors();

}  // namespace level
