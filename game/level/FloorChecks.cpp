/*
 * Tests the floor designs and gives back a list of problems, empty when none is found. CheckFloors
 * drives the run: it loads the set, builds each item and floor once, hands the set to
 * CheckFloorSet, asks whether the roof's loot can be passed by, and plans buildings only if
 * nothing was reported before that. Crossing is judged by ReachFrom, a search over cells whose
 * jumps come from tables worked out from the player's own jump arc. The designs are borrowed from
 * the cache behind FindFloorDesign, so they must not be cleared while a FloorSet is in use.
 */
#include "level/FloorChecks.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "foundation/Globals.h"
#include "items/Loot.h"
#include "level/BuildingPlan.h"
#include "player/PlayerController.h"

namespace level {
namespace {

// Rows count from the top, so the slab is the last one. With five rows it is row 4, and the hero
// on the slab has his feet in row 3 and his head in row 2.
constexpr int kSlabRow = kFloorRows - 1;

// Says whether part of the hero's body fits into a cell. A row above the map is refused here
// although Solid calls it open, which keeps him from jumping out through the roof of the room.
// One-way platforms count as free, since only Support looks at them.
bool Free(const FloorDesign& d, int c, int r) {
    if (r < 0 || c < 0 || c >= kFloorColumns) return false;
    return !d.Solid(c, r);
}
bool Support(const FloorDesign& d, int c, int r) { return d.Solid(c, r) || d.OneWay(c, r); }

// Falls from (c, r) until he stands; -1 when he drops out through a hole.
int Fall(const FloorDesign& d, int c, int r) {
    // The starting cell itself is not tested, the callers see to that. Over a plain slab a fall
    // from row 0 ends in row 3, because row 4 carries him. Over a hole r goes on to 4, and then r
    // + 1 = 5 lies past the slab and gives -1.
    while (true) {
        if (r + 1 > kSlabRow) return -1;
        if (Support(d, c, r + 1)) return r;
        ++r;
    }
}

// Designs without a number, such as Ceiling, go by the name in their design line.
std::string Name(const FloorDesign* d) { return d->number ? std::to_string(d->number) : d->design; }

// Lists the set bits counted from 1, so a mask of 5 gives "1 3" and 0 gives an empty string. The
// mask is tested as unsigned so that bit 32, the sign bit, works like the others.
std::string Bits(int32_t mask) {
    std::string s;
    for (int n = 1; n <= 32; ++n)
        if (static_cast<uint32_t>(mask) & (uint32_t{1} << (n - 1))) s += (s.empty() ? "" : " ") + std::to_string(n);
    return s;
}

// Hole columns and the columns next to them: the hero steers a little while
// he falls, so a hole beside a hole is as deadly as one under it.
std::set<int> Danger(const FloorDesign& d) {
    // A hole at column 5 gives 4, 5 and 6. A hole at the edge adds a column outside the map, which
    // does no harm because the set is only compared with real hole columns.
    std::set<int> s;
    for (int h : d.Holes())
        for (int k = h - 1; k <= h + 1; ++k) s.insert(k);
    return s;
}

// Guards walk the floor they stand on, between the walls, on solid or
// one-way ground, with head room; a route over a hole or into a block would
// leave him in the air or in the wall.
std::vector<std::string> GuardRouteProblems(const FloorDesign& d) {
    std::vector<std::string> out;
    for (const FloorActor& a : d.actors) {
        if (!a.guard) continue;
        std::string who = "the guard of line " + std::to_string(a.line) + " (" + a.className + ")";
        // One report is enough for such a route: Solid calls each column outside the map a wall,
        // so going on would add a message for each of them.
        if (a.routeFrom < 0 || a.routeTo >= kFloorColumns) {
            out.push_back(who + ": his route leaves the building's walls");
            continue;
        }
        // Both ends of the route belong to it. For each column the guard's feet cell and the cell
        // above must be open and the cell below must carry him; a column gives at most one
        // message, the block before the missing ground.
        for (int c = a.routeFrom; c <= a.routeTo; ++c) {
            if (d.Solid(c, a.row) || d.Solid(c, a.row - 1))
                out.push_back(who + ": his route runs into a block at column " + std::to_string(c));
            else if (!Support(d, c, a.row + 1))
                out.push_back(who + ": his route leaves the walkable row at column " + std::to_string(c) +
                              " (nothing to stand on)");
        }
    }
    return out;
}

// Decides by the class name in the guard's line, so a new guard class that slows the hero has to
// be added here, or the half-speed crossing is not tested for its floors.
bool SlowsTheHero(const FloorDesign& d) {
    for (const FloorActor& a : d.actors)
        if (a.guard && (a.className == "Patroller" || a.className == "PoisonPatroller")) return true;
    return false;
}

}  // namespace

namespace {
// Turns the simulated arc into a table of whole cells. For each of the two gravities it finds the
// height in rows and the columns reached at each height, then keeps the lesser value, so a floor
// that passes does not depend on which gravity is in force.
JumpReach ComputeJumpReach(float speedFactor) {
    {
        JumpReach out;
        bool first = true;
        const MovementData tuned;
        for (float gravity : {tuned.gravity, PlayerController::ladderGravity}) {
            MovementData md = tuned;
            md.gravity = gravity;
            // Only the run speed is scaled; the other tuned values stay as they are.
            md.runSpeed = md.defaultRunSpeed * speedFactor;
            auto arc = PlayerController::JumpArc(md, engine::Time::maximumDeltaTime);
            constexpr float kSlack = 1e-4f;  // float steps that should land on a whole row
            float apex = 0;
            for (auto p : arc) apex = std::max(apex, p.y);
            // Rounded down, because a ledge he almost reaches is of no use to him. The slack makes
            // an apex of 2.99995 count as 3 rows, while 2.9 stays 2.
            int rows = static_cast<int>(std::floor(apex + kSlack));
            std::vector<int> columns(static_cast<size_t>(rows) + 1, 0);
            for (int h = 0; h <= rows; ++h) {
                float farthest = 0;  // the feet still h rows up or higher
                for (auto p : arc)
                    if (p.y >= static_cast<float>(h) - kSlack) farthest = std::max(farthest, p.x);
                // If the last point at height h or above lies 3.7 cells away, he gets 3 columns
                // across at that height.
                columns[static_cast<size_t>(h)] = static_cast<int>(std::floor(farthest + kSlack));
            }
            // The first pass fills the table with INT32_MAX so that the minimum below takes over
            // its numbers. A later, lower arc cuts the table to its own height; a later, higher
            // one leaves it alone, and its extra rows are not read. Either way out.rows is at most
            // rows, so both tables can be indexed up to it.
            if (first || rows < out.rows) {
                out.rows = rows;
                out.columns.resize(static_cast<size_t>(rows) + 1, INT32_MAX);
            }
            // Tables of 5, 4, 2 (two rows up) and 6, 3 (one row up) come out as one row up with 5,
            // 3.
            for (int h = 0; h <= out.rows; ++h)
                out.columns[static_cast<size_t>(h)] = std::min(out.columns[static_cast<size_t>(h)], columns[static_cast<size_t>(h)]);
            first = false;
        }
        return out;
    }
}
}  // namespace

// Worked out on the first call and kept, so the tuning and the longest frame are read once. The
// reference stays good for the rest of the run, which lets ReachFrom use it as its default
// argument.
const JumpReach& HeroJumpReach() {
    static const JumpReach reach = ComputeJumpReach(1);
    return reach;
}

// Kept like HeroJumpReach, but as a table of its own, because the columns across must be found
// again from the slower arc.
const JumpReach& SlowedJumpReach() {
    static const JumpReach reach = ComputeJumpReach(0.5f);
    return reach;
}

// A breadth-first search over the cells the hero can stand in. Each move names a cell he gets to
// in the air or on foot, and arrive lets him fall from there to where he comes to rest. The jump
// table must hold jump.rows + 1 entries.
Reach ReachFrom(const FloorDesign& d, const std::vector<std::pair<int, int>>& starts, bool dropIn, const JumpReach& jump) {
    Reach out;
    std::deque<std::pair<int, int>> todo;
    auto arrive = [&](int c, int r) {
        int stand = Fall(d, c, r);
        // The column he drops through is noted and not searched further, since he has left the
        // floor. The search itself goes on, so the other exits are found as well.
        if (stand < 0) { out.exits.insert(c); return; }
        // Standing in row 0 always fails here, because his head would be in row -1, which Free
        // refuses.
        if (!Free(d, c, stand - 1)) return;  // no head room: he cannot be there
        // A cell is queued only the first time it is reached. This is what ends the search, as
        // walking left and right would otherwise go back and forth for ever.
        if (out.standing.insert({c, stand}).second) todo.push_back({c, stand});
    };
    for (auto [c, r] : starts) {
        // When he drops in, the row of a start is ignored and the top row taken instead. A start
        // inside a block sets landedInWall, and the remaining starts are still tried.
        if (dropIn) {
            // Dropping in from the floor above: he enters at the top row.
            if (!Free(d, c, 0)) { out.landedInWall = true; continue; }
            arrive(c, 0);
        } else {
            // The given row need not have ground under it: he falls from there like after any
            // other move.
            arrive(c, r);
        }
    }
    while (!todo.empty()) {
        auto [c, r] = todo.front();
        todo.pop_front();
        // One step on foot. Both body cells of the next column must be open; if the ground ends
        // there, arrive turns the step into a fall.
        for (int dir : {-1, 1}) {
            int n = c + dir;
            if (Free(d, n, r) && Free(d, n, r - 1)) arrive(n, r);
        }
        // Each height is tried as a jump of its own, since a low jump may pass under a block that
        // stops a high one. Height 0 is the flat jump that carries him over gaps.
        for (int h = 0; h <= jump.rows; ++h) {
            // Straight up first (one-way platforms let him through)...
            bool up = true;
            // His head rises through rows r - 1 to r - h - 1, and all of them must be open. A cell
            // that stops him at one height also stops the higher jumps, so the loop over the
            // heights ends there.
            for (int k = 1; k <= h + 1 && up; ++k) up = Free(d, c, r - k);
            if (!up) break;
            // From row 3 a jump of 2 puts his feet in row 1 and his head in row 0. A jump of 3
            // would need row -1 and is refused.
            int top = r - h;
            for (int dir : {-1, 1}) {
                // ...then across at the top of the jump, then down.
                for (int dx = 1; dx <= jump.columns[static_cast<size_t>(h)]; ++dx) {
                    int n = c + dir * dx;
                    // A block ends the flight in this direction, as he cannot come out behind it.
                    // With 3 columns allowed from column 5 he tries 6, 7 and 8; a block at 7
                    // leaves him only 6.
                    if (!Free(d, n, top) || !Free(d, n, top - 1)) break;
                    // Each column on the way is a place to come down, because he may stop steering
                    // at any point of the jump.
                    arrive(n, top);
                }
            }
        }
    }
    return out;
}

// Loads what it can and reports the rest. A design that fails stays null in its place, so the
// index is still the design number and the later checks have to test for null.
FloorSet LoadFloorSet(std::vector<FloorProblem>& problems) {
    FloorSet s;
    s.designs.assign(26, nullptr);
    // FindFloorDesign gives null for a missing file as for a malformed one, so the message covers
    // both and leaves the details to the log.
    auto load = [&](const std::string& path, const std::string& name) {
        const FloorDesign* d = FindFloorDesign(path);
        if (!d) problems.push_back({name, "well-formed", path + " is missing or does not read (see the log)", {}});
        return d;
    };
    s.ceiling = load("Floors/Ceiling", "Ceiling");
    s.ground = load("Floors/GroundFloor", "GroundFloor");
    for (int t = 1; t <= 25; ++t) s.designs[static_cast<size_t>(t)] = load(FloorPath(t), std::to_string(t));
    return s;
}

// Checks the designs alone and builds nothing, so it can run on made-up sets. Null designs are
// skipped, but set.designs needs all 26 entries, because 2 to 25 are read by index.
std::vector<FloorProblem> CheckFloorSet(const FloorSet& set) {
    std::vector<FloorProblem> out;
    auto bad = [&](const FloorDesign* d, const char* rule, std::string detail) {
        out.push_back({Name(d), rule, std::move(detail), d->file});
    };
    std::vector<const FloorDesign*> random;  // designs 2..25 that loaded
    for (int t = 2; t <= 25; ++t)
        if (auto* d = set.designs[static_cast<size_t>(t)]) random.push_back(d);
    const FloorDesign* top = set.designs.size() > 1 ? set.designs[1] : nullptr;

    // Header values.
    for (size_t t = 1; t < set.designs.size(); ++t) {
        const FloorDesign* d = set.designs[t];
        if (!d) continue;
        if (d->number != static_cast<int>(t)) bad(d, "well-formed", "the file of design " + std::to_string(t) + " says design " + d->design);
        // A design owns exactly one bit, the one of its number: design 4 must have 8. The masks of
        // other designs refer to it by that bit.
        if (d->floorID != static_cast<int32_t>(uint32_t{1} << (t - 1)))
            bad(d, "well-formed", "floorID is Floor_" + Bits(d->floorID) + ", not Floor_" + std::to_string(t));
        if (d->minLevel < 0 || d->minLevel > d->maxLevel) bad(d, "well-formed", "the level range is empty or negative");
        // Bit 1 stands for lit and bit 2 for dark, as ParseLighting sets them.
        if ((d->attributes & 3) == 0) bad(d, "well-formed", "meant for neither lit nor dark levels");
        // The top floor is excused from the rest, as it has no floor above it. What it needs is
        // checked after the loop.
        if (t == 1) continue;
        // The mask names the designs that may lie directly above this one.
        if (d->floorUpperMask == 0) bad(d, "well-formed", "floorUpperMask is empty: nothing may lie above it");
        if (d->Holes().empty()) bad(d, "well-formed", "the slab has no hole to drop through");
        if (d->triggerFrom < 0) bad(d, "well-formed", "no floor trigger");
        if (d->signs.empty()) bad(d, "well-formed", "no elevator sign");
        if (d->spawns.empty()) bad(d, "well-formed", "no spawn point");
        auto has = [&](PickupKind k) {
            return std::any_of(d->pickups.begin(), d->pickups.end(), [k](const FloorPickup& p) { return p.kind == k; });
        };
        if (!has(PickupKind::Star)) bad(d, "well-formed", "no star");
        if (!has(PickupKind::Coin)) bad(d, "well-formed", "no coin");
        if (!has(PickupKind::Gem)) bad(d, "well-formed", "no gem");
    }
    if (top) {
        // The start is a fixed place in world units, not a column. -2.5 is exact as a float, so a
        // plain comparison will do.
        if (!top->hasStart || CellX(top->startCol) != -2.5f) bad(top, "well-formed", "the hero's start S is not at x = -2.5");
        if (!top->hasLoot) bad(top, "well-formed", "no loot place L");
        if (top->Holes().empty()) bad(top, "well-formed", "the top floor has no way down");
    }
    if (set.ground) {
        if (!set.ground->Holes().empty()) bad(set.ground, "well-formed", "the ground floor has a hole");
        if (!set.ground->hasFinish) bad(set.ground, "well-formed", "no finish place F");
    }

    // Successors: for every level and lighting, a design that can be placed
    // must have one other than itself that can follow it, and not only design
    // 22, which the difficulty budget may have used up.
    auto fits = [](const FloorDesign* d, int level, bool lit) {
        // Both ends of the level range count. A design for levels 3 to 1000 with only the lit bit
        // fits level 3 lit, but neither level 3 dark nor level 2.
        return level >= d->minLevel && level <= d->maxLevel && (d->attributes & (lit ? 1 : 2));
    };
    for (int level = 0; level <= 100; ++level) {
        for (bool lit : {true, false}) {
            bool first = false;
            // Below the top floor a design with any non-empty mask will do; the top floor's own
            // bit is not asked for.
            for (auto* b : random)
                if (b->number != 22 && fits(b, level, lit) && b->floorUpperMask != 0) first = true;
            if (!first && top)
                bad(top, "successor", "no design may follow the top floor on level " + std::to_string(level) + (lit ? " (lit)" : " (dark)"));
            for (auto* a : random) {
                if (!fits(a, level, lit)) continue;
                // The link is read from the lower design: b may follow a when b's mask holds a's
                // bit. Design 3 has bit value 4, so it needs some other design whose mask contains
                // 4.
                bool ok = false;
                for (auto* b : random)
                    if (b != a && b->number != 22 && fits(b, level, lit) && (a->floorID & b->floorUpperMask)) ok = true;
                if (!ok)
                    bad(a, "successor",
                        "nothing but itself or design 22 may follow it on level " + std::to_string(level) + (lit ? " (lit)" : " (dark)"));
            }
        }
    }
    // Deadly falls: a design dropping the hero onto a hole of the design
    // below. The top floor lies above whatever comes first.
    for (auto* b : random) {
        std::set<int> danger = Danger(*b);
        // The designs that can lie directly above b. One whose mask names itself is tested against
        // its own holes too.
        std::vector<const FloorDesign*> above;
        if (top) above.push_back(top);
        for (auto* a : random)
            if (a->floorID & b->floorUpperMask) above.push_back(a);
        for (auto* a : above) {
            // A hole at column 7 in the lower design makes 6, 7 and 8 deadly, so a hole at column
            // 8 above it is reported. One report for each pair of designs is enough.
            for (int h : a->Holes())
                if (danger.count(h)) {
                    bad(b, "deadly-fall", "design " + Name(a) + " may lie above it and its hole at column " + std::to_string(h) +
                                              " drops the hero next to or into a hole: 10 units down");
                    break;
                }
        }
        // Crossable from every place the hero can land.
        for (auto* a : above) {
            std::vector<std::pair<int, int>> starts;
            for (int h : a->Holes()) starts.push_back({h, 0});
            Reach r = ReachFrom(*b, starts, true);
            // The three tests form one chain, so a pair gives at most one report, and the
            // half-speed search runs only when the hero gets through at full speed.
            if (r.landedInWall) bad(b, "crossable", "the hero dropping from design " + Name(a) + " lands inside a block");
            else if (r.exits.empty())
                bad(b, "crossable", "dropping in from design " + Name(a) + " the hero cannot reach a hole with left, right and jump");
            // A slowing or poisoning guard halves his run, and with it how far he
            // jumps; he must still get through.
            else if (SlowsTheHero(*b) && ReachFrom(*b, starts, true, SlowedJumpReach()).exits.empty())
                bad(b, "guards", "dropping in from design " + Name(a) +
                                     " the hero slowed to half speed by its guard cannot reach a hole");
        }
    }
    for (size_t t = 1; t < set.designs.size(); ++t)
        if (const FloorDesign* d = set.designs[t])
            for (auto& problem : GuardRouteProblems(*d)) bad(d, "guards", problem);
    for (const FloorDesign* d : {set.ceiling, set.ground})
        if (d)
            for (auto& problem : GuardRouteProblems(*d)) bad(d, "guards", problem);
    if (top) {
        // He starts in the lowest row of the room and not by dropping in, so this search uses the
        // row given here.
        Reach r = ReachFrom(*top, {{top->startCol, kSlabRow - 1}}, false);
        // Only the column is compared, so standing in it at any height counts as reaching the
        // loot. The finish on the ground floor is judged in the same way.
        bool loot = false;
        for (auto& [c, row] : r.standing)
            if (c == top->lootCol) loot = true;
        if (!loot) bad(top, "crossable", "the hero cannot reach the loot from his start");
        if (r.exits.empty()) bad(top, "crossable", "the hero cannot reach the way down from his start");
    }
    if (set.ground) {
        for (auto* a : random) {
            std::vector<std::pair<int, int>> starts;
            for (int h : a->Holes()) starts.push_back({h, 0});
            Reach r = ReachFrom(*set.ground, starts, true);
            bool finish = false;
            for (auto& [c, row] : r.standing)
                if (c == set.ground->finishCol) finish = true;
            if (!finish) bad(set.ground, "crossable", "dropping in from design " + Name(a) + " the hero cannot reach the finish");
        }
    }
    return out;
}

// Fills the room from the start cell. The slab row is closed to the fill, so a way down counts as
// reached when the cell right above a hole is.
std::set<int> WaysDownAvoiding(const FloorDesign& d, const engine::Rect& avoid) {
    constexpr float kEps = 0.001f;
    auto closed = [&](int c, int r) {
        if (c < 0 || c >= kFloorColumns || r < 0 || r >= kSlabRow || d.Solid(c, r)) return true;
        // CellX and CellY give the middle of a cell one unit wide and high, so half a unit leads
        // to its lower left corner. With avoid spanning x from 2 to 4, a cell from 2 to 3 is
        // inside, while one from 1.5 to 2.5 sticks out and stays open. The small margin lets edges
        // that coincide count as inside.
        const float x0 = CellX(c) - 0.5f, y0 = CellY(r) - 0.5f;
        return x0 >= avoid.x - kEps && x0 + 1 <= avoid.x + avoid.w + kEps && y0 >= avoid.y - kEps &&
               y0 + 1 <= avoid.y + avoid.h + kEps;
    };
    std::set<int> out;
    // Without a start, or with the start inside avoid, the answer is empty, the same as when each
    // way down touches avoid.
    if (!d.hasStart || closed(d.startCol, kSlabRow - 1)) return out;
    const std::vector<int> holes = d.Holes();
    std::set<std::pair<int, int>> seen{{d.startCol, kSlabRow - 1}};
    std::deque<std::pair<int, int>> todo{{d.startCol, kSlabRow - 1}};
    while (!todo.empty()) {
        auto [c, r] = todo.front();
        todo.pop_front();
        if (r == kSlabRow - 1 && std::find(holes.begin(), holes.end(), c) != holes.end()) out.insert(c);
        // Up is as good as down here and there are no diagonal steps, so two cells that touch only
        // at a corner are not joined.
        for (auto [dc, dr] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            std::pair<int, int> n{c + dc, r + dr};
            // Cells are marked when they are queued, not when they are taken out, so none is
            // queued twice.
            if (closed(n.first, n.second) || !seen.insert(n).second) continue;
            todo.push_back(n);
        }
    }
    return out;
}

// Builds the floor only to measure it, because the size of the trigger comes from the built loot
// and is not in the floor file. When the floor does not build, area is left untouched.
bool TopFloorLootArea(engine::Rect& area, std::string& error) {
    engine::GameObject* floor = engine::Resources::Instantiate(FloorPath(1));
    if (!floor) {
        error = FloorPath(1) + " does not build";
        return false;
    }
    Loot* loot = floor->GetComponentInChildren<Loot>(true);
    auto* box = loot ? loot->gameObject()->GetComponent<engine::BoxCollider2D>() : nullptr;
    if (box && box->isTrigger()) {
        // The bounds are in world space, so the floor's own position is taken off. With the floor
        // at y = 10, a box at y = 12 becomes y = 2; width and height stay the same.
        const engine::Vec2 origin = floor->transform()->position();
        area = box->bounds();
        area.x -= origin.x;
        area.y -= origin.y;
    } else {
        error = loot ? "the loot has no trigger box" : "the top floor has no loot";
    }
    engine::Runtime::Get().DestroyImmediate(floor);
    return box && box->isTrigger();
}

// Plans 304 buildings: the tutorial and three difficulties for each of the 101 levels. The budget
// of draws grows with the building, so 100 draws per floor give a 40-floor building 4000.
std::vector<FloorProblem> CheckGeneration(long drawsPerFloor) {
    std::vector<FloorProblem> out;
    struct Run { int level; float difficulty; bool tutorial; const char* name; };
    std::vector<Run> runs;
    runs.push_back({0, Globals::TutorialDifficulyLevel, true, "tutorial"});
    for (int level = 0; level <= 100; ++level)
        for (auto [diff, name] : {std::pair{1.0f, "Easy"}, std::pair{2.0f, "Normal"}, std::pair{3.0f, "Hard"}})
            runs.push_back({level, diff, false, name});
    for (auto& run : runs) {
        LevelSetup s = LevelSetup::For(run.level, run.difficulty, run.tutorial);
        BuildingPlan p = PlanBuilding(s, drawsPerFloor * s.totalFloors);
        std::string where = std::string("level ") + std::to_string(run.level) + " " + run.name;
        // A plan that failed has no star count worth judging, so its own error is the only report.
        if (!p.ok) {
            out.push_back({"all", "generates", where + ": " + p.error, {}});
            continue;
        }
        // The plan must hold three star objects for each unit of the band, so a band of 10 needs
        // 30. A band below 1 is reported as well, or 3 * 0 would let a plan without stars pass.
        const int m = StarBand(s.totalFloors, s.starSkipTop, s.starSkipBottom);
        if (m < 1 || p.starObjects < 3 * m)
            out.push_back({"all", "generates", where + ": " + std::to_string(p.starObjects) + " star objects, " +
                                                   std::to_string(3 * m) + " needed",
                           {}});
    }
    return out;
}

std::vector<FloorProblem> CheckFloors() {
    std::vector<FloorProblem> out;
    FloorSet set = LoadFloorSet(out);
    // The spawn points' items: a kind without a loadable template never spawns.
    // Each is built once as the game builds it, so a bad field is reported in
    // the loader's own words (file, object and field).
    for (int kind = 4; kind <= 7; ++kind) {
        // Kinds 4 to 7 are InvisPotion, AdrenalinePotion, Clock and EMP in the table of the floor
        // files.
        const std::string path = ItemTemplatePath(kind);
        // The capture has to exist before Instantiate to hear its messages. Being new in each
        // round, its last text belongs to this item and not to an earlier one.
        engine::LogCapture loader;
        engine::GameObject* item = engine::Resources::Instantiate(path);
        if (item) engine::Runtime::Get().DestroyImmediate(item);
        if (!item) {
            std::string why = loader.texts().empty() ? "" : ": " + loader.texts().back();
            out.push_back({"items", "well-formed", path + " does not load" + why, {}});
        } else if (!ItemTemplate(kind).exists) {
            out.push_back({"items", "well-formed", path + " has no entity", {}});
        }
    }
    // Every floor builds as the game builds it (its guards from their
    // templates), so a bad guard template or a guard line naming the wrong
    // class is reported in the loader's own words.
    std::vector<std::string> paths = {"Floors/Ceiling", "Floors/GroundFloor"};
    for (int t = 1; t <= 25; ++t) paths.push_back(FloorPath(t));
    for (const std::string& path : paths) {
        if (!FindFloorDesign(path)) continue;  // reported by LoadFloorSet
        engine::LogCapture loader;
        engine::GameObject* floor = engine::Resources::Instantiate(path);
        if (floor) {
            engine::Runtime::Get().DestroyImmediate(floor);
        } else {
            std::string why = loader.texts().empty() ? "" : ": " + loader.texts().back();
            // Cuts off the seven characters of "Floors/", so that the problem names the design:
            // "Floors/Ceiling" becomes "Ceiling".
            out.push_back({path.substr(7), "guards", path + " does not build" + why, {}});
        }
    }
    auto more = CheckFloorSet(set);
    out.insert(out.end(), more.begin(), more.end());
    // Every way down from the roof takes the loot: a hero who could leave it
    // would never be chased.
    if (const FloorDesign* top = set.designs.size() > 1 ? set.designs[1] : nullptr) {
        engine::Rect area;
        std::string error;
        if (!TopFloorLootArea(area, error)) {
            out.push_back({"1", "chase", error, top->file});
        } else {
            // Each column returned here is a hole he can get to while staying out of the loot's
            // trigger, so each is reported by itself.
            for (int c : WaysDownAvoiding(*top, area))
                out.push_back({"1", "chase", "the way down at column " + std::to_string(c) + " does not pass the loot's trigger",
                               top->file});
        }
    }
    // Planning starts only when the designs gave no problem. A single bad design therefore leaves
    // generation unchecked until it is put right.
    if (out.empty()) {
        auto gen = CheckGeneration(100);
        out.insert(out.end(), gen.begin(), gen.end());
    }
    return out;
}

}  // namespace level
