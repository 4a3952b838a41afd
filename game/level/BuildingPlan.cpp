/*
 * Works out a building as plain data. LevelSetup::For fixes the floor count first and derives seed
 * and item budget from it; PlanBuilding then draws designs from top to bottom, fills their spawn
 * points and picks the stars, and BuildingJson prints the result. One random generator feeds
 * floors, items and stars in turn, so adding, dropping or moving a draw changes everything planned
 * after it. Item templates are looked up through a cache that lasts until ClearItemTemplates.
 */
#include "level/BuildingPlan.h"

#include <algorithm>
#include <map>

#include "engine/core/Data.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "foundation/Globals.h"
#include "level/FloorObjects.h"

namespace level {
namespace {

// The index is the entity number, used both to parse names and to print items. Collectible types 4
// to 7 index this table directly in BuildingJson, so the order must not change.
const char* kGameEntityNames[kGameEntityCount] = {"None",  "Coin",   "Gem",   "Star",          "InvisPotion",
                                                  "AdrenalinePotion",  "Clock", "EMP",  "FearlessPotion",
                                                  "ImmunityPotion",    "Cop1",  "Cop2", "Granny", "Mummy",
                                                  "Ghost", "Scorpion", "Bat",   "Laser"};

// An unknown name or another kind of value gives 0, the entry "None".
int EntityValue(const engine::Data& d) {
    if (d.isNumber()) return static_cast<int>(d.asNumber());
    if (d.isString())
        for (int i = 0; i < kGameEntityCount; ++i)
            if (d.asString() == kGameEntityNames[i]) return i;
    return 0;
}
// Bit 1 stands for lit levels and bit 2 for dark ones, as Appears tests them. An array combines
// its entries, so lit and dark together give 1 | 2 = 3. Unknown names inside an array add nothing,
// and an empty array gives 0, which Appears rejects on every level.
int32_t AttributesValue(const engine::Data& d, int32_t fallback) {
    if (d.isNumber()) return static_cast<int32_t>(d.asNumber());
    if (d.isString()) return d.asString() == "Attribute_DarkLevelEntity" ? 2 : d.asString() == "Attribute_LitLevelEntity" ? 1 : fallback;
    if (d.isArray()) {
        int32_t a = 0;
        for (auto& e : d.items()) a |= AttributesValue(e, 0);
        return a;
    }
    return fallback;
}

// Copies the choice values but keeps only a pointer to the design, so the design must outlive the
// placed floor.
PlacedFloor Placed(int position, std::string design, const FloorDesign& d, float y, int sign) {
    PlacedFloor f;
    f.position = position;
    f.design = std::move(design);
    f.floor = &d;
    f.y = y;
    f.sign = sign;
    f.floorID = d.floorID;
    f.floorUpperMask = d.floorUpperMask;
    f.minLevel = d.minLevel;
    f.maxLevel = d.maxLevel;
    f.attributes = d.attributes;
    return f;
}

// A std::map keeps its elements in place when others are inserted, which lets ItemTemplate hand
// out references. Clearing the cache ends them.
std::map<int, ItemTemplateInfo>& ItemCache() {
    static std::map<int, ItemTemplateInfo> c;
    return c;
}

}  // namespace

LevelSetup LevelSetup::For(int levelNumber, float difficultyLevel, bool tutorial) {
    LevelSetup s;
    s.levelNumber = tutorial ? 0 : levelNumber;
    s.tutorial = tutorial;
    s.difficultyLevel = tutorial ? Globals::TutorialDifficulyLevel : difficultyLevel;
    // Must come before the seed and the item budget, which are both computed from it.
    s.totalFloors = FloorCount(s.levelNumber, tutorial);
    s.seed = BuildingSeed(s.totalFloors);
    s.lit = LitLevel(s.levelNumber, tutorial);
    s.genCount = ItemBudget(s.totalFloors, s.difficultyLevel);
    return s;
}

const char* ItemTemplatePath(int collectibleType) {
    switch (collectibleType) {
        case 4: return "Items/InvisibilityPotion";
        case 5: return "Items/AdrenalinePotion";
        case 6: return "Items/Clock";
        case 7: return "Items/EmpDevice";
        default: return nullptr;
    }
}

// A kind without a path or a loadable template is cached too, with exists false, so it is not
// looked up again until the cache is cleared.
const ItemTemplateInfo& ItemTemplate(int collectibleType) {
    auto& cache = ItemCache();
    if (auto it = cache.find(collectibleType); it != cache.end()) return it->second;
    ItemTemplateInfo info;
    if (const char* path = ItemTemplatePath(collectibleType)) {
        if (auto t = engine::Resources::Load(path)) {
            // The entity is the first component with entity fields.
            for (auto& c : t->root["components"].items()) {
                if (!c.has("gameEntity") && !c.has("minLevel") && !c.has("baseAttributes")) continue;
                info.exists = true;
                info.gameEntity = EntityValue(c["gameEntity"]);
                if (c.has("minLevel")) info.minLevel = static_cast<int>(c["minLevel"].asNumber());
                if (c.has("maxLevel")) info.maxLevel = static_cast<int>(c["maxLevel"].asNumber());
                // A template that gives no usable attributes counts as lit only.
                info.attributes = AttributesValue(c["baseAttributes"], 1);
                break;
            }
        }
    }
    return cache[collectibleType] = info;
}

void ClearItemTemplates() { ItemCache().clear(); }

std::string FloorPath(int design) {
    if (design == 0) return "Floors/Ceiling";
    if (design < 0) return "Floors/GroundFloor";
    return "Floors/FloorType-" + std::to_string(design);
}

// Starts a fresh generator from the setup's seed, so equal setups and floor files give equal
// plans.
BuildingPlan PlanBuilding(const LevelSetup& setup, long maxDraws) {
    engine::Random rnd(setup.seed);
    return PlanBuilding(setup, rnd, setup.totalFloors, maxDraws);
}

BuildingPlan PlanBuilding(const LevelSetup& setup, engine::Random& rnd, int numFloors, long maxDraws) {
    BuildingPlan p;
    p.genCount = setup.genCount;
    const FloorDesign* ceiling = FindFloorDesign(FloorPath(0));
    const FloorDesign* top = FindFloorDesign(FloorPath(1));
    const FloorDesign* ground = FindFloorDesign(FloorPath(-1));
    if (!ceiling || !top || !ground) {
        p.error = "the ceiling, the top floor or the ground floor is missing";
        return p;
    }
    const LevelRules& rules = kLevelRules;
    // Indexed by design number; slots below the first random design stay null. Checking them all
    // here lets the loop below dereference without a test.
    std::vector<const FloorDesign*> designs(static_cast<size_t>(rules.lastRandomDesign) + 1, nullptr);
    for (int t = rules.firstRandomDesign; t <= rules.lastRandomDesign; ++t)
        if (!(designs[static_cast<size_t>(t)] = FindFloorDesign(FloorPath(t)))) {
            p.error = FloorPath(t) + " is missing";
            return p;
        }

    // The ceiling takes position -1, so a finished plan of at least two floors has numFloors + 1
    // entries.
    p.floors.push_back(Placed(-1, "Ceiling", *ceiling, 1.0f, 0));
    p.floors.push_back(Placed(0, "1", *top, 0.0f, setup.totalFloors));

    const int level = setup.levelNumber;
    const bool lit = setup.lit;
    int budget = RationedDesignBudget(setup.difficultyLevel);
    // -1 as upperID has all bits set, so the first drawn floor passes with any nonzero mask,
    // whatever the top floor is. lastType moves only when a floor is accepted.
    int position = 1, lastType = -1;
    int32_t upperID = -1;
    // Runs for accepted random floors only; the ceiling, the top floor and the ground floor add
    // nothing to these counts.
    auto count = [&](const FloorDesign& d, const std::vector<int>& items) {
        // Hierarchy order: the floor itself, signs, pick-ups, spawn points'
        // items last; guards and hazards only when switched on.
        p.gameEntities[0] += 1 + static_cast<int>(d.signs.size());
        for (auto& pk : d.pickups) p.gameEntities[1 + static_cast<int>(pk.kind)]++;
        for (auto& a : d.actors)
            if (Appears(level, lit, a.minLevel, a.maxLevel, a.attributes)) {
                p.gameEntities[a.gameEntity]++;
                // A hazard's further parts (the coil's arc) count as kind None.
                if (!a.guard) p.gameEntities[0] += HazardEntityCount(a.className) - 1;
            }
        for (int item : items) p.gameEntities[ItemTemplate(item).gameEntity]++;
    };
    // Passed to DrawSpawnPoint as its last test, reached only once budget and chance have agreed.
    // A refusal costs no budget and the next entry is tried.
    auto itemFits = [&](int kind) {
        const ItemTemplateInfo& it = ItemTemplate(kind);
        return it.exists && Appears(level, lit, it.minLevel, it.maxLevel, it.attributes);
    };
    bool stuck = false;
    // Fills positions 1 to numFloors - 2; with fewer than three floors there is nothing between
    // top and ground. Rejected draws leave position alone, so without maxDraws the loop runs until
    // enough designs fit.
    while (numFloors >= 3 && position < numFloors - 1) {
        if (maxDraws > 0 && p.draws >= maxDraws) {
            p.error = "no building after " + std::to_string(p.draws) + " draws (stuck at position " +
                      std::to_string(position) + " below design " + std::to_string(lastType) + ")";
            stuck = true;
            break;
        }
        // Relies on an exclusive upper bound: designs has no slot for lastRandomDesign + 1.
        int t = rnd.NextInt(rules.firstRandomDesign, rules.lastRandomDesign + 1);
        ++p.draws;
        // Tested before the rationing, so repeating the rationed design directly costs no budget.
        if (t == lastType) continue;
        if (t == rules.rationedDesign) {
            if (budget == 0) continue;
            --budget;  // spent on the draw, accepted or not
            ++p.count22;
        }
        const FloorDesign& d = *designs[static_cast<size_t>(t)];
        // The floor above must share a bit with this design's mask: ID 4 fits mask 6 (4 & 6 = 4)
        // but not mask 3 (4 & 3 = 0).
        bool accept = Appears(level, lit, d.minLevel, d.maxLevel, d.attributes) && (upperID & d.floorUpperMask) != 0;
        if (!accept) continue;
        PlacedFloor f = Placed(position, std::to_string(t), d, -5.0f * static_cast<float>(position),
                               setup.totalFloors - position);
        // Items are drawn only after acceptance, and each one taken lowers p.genCount for the
        // floors below. items and itemSpawns grow together, so equal indexes belong to the same
        // item.
        for (size_t k = 0; k < d.spawns.size(); ++k) {
            const int entry = DrawSpawnPoint(d.spawns[k].entries, rnd, p.genCount.data(), p.genCount.size(),
                                             setup.difficultyLevel, position, numFloors, itemFits);
            if (entry < 0) continue;
            f.items.push_back(d.spawns[k].entries[static_cast<size_t>(entry)].item);
            f.itemSpawns.push_back(static_cast<int>(k));
        }
        count(d, f.items);
        p.floors.push_back(std::move(f));
        ++position;
        upperID = d.floorID;
        lastType = t;
    }
    // Same spacing as the drawn floors: 50 floors give position 49 and y = 5 - 250 = -245. A
    // stopped plan still gets its ground floor at this depth, leaving a gap above.
    p.floors.push_back(Placed(numFloors - 1, "GroundFloor", *ground, 5.0f - 5.0f * static_cast<float>(numFloors),
                              setup.totalFloors - position));

    // Stars from the top of the building down.
    for (auto& f : p.floors)
        for (auto& pk : f.floor->pickups)
            if (pk.kind == PickupKind::Star) ++p.starObjects;
    const int m = StarBand(setup.totalFloors, setup.starSkipTop, setup.starSkipBottom);
    // Braces evaluate from left to right, which fixes the order of the three draws. Each draw has
    // its own band, so the stars spread over the building from top to bottom.
    p.stars = {rnd.NextInt(1, m), rnd.NextInt(m, 2 * m), rnd.NextInt(2 * m, 3 * m)};
    // Replaces the stars tallied from the pick-ups, since just three are switched on; it has to
    // follow the last call of count.
    p.gameEntities[3] = 3;
    p.budgetLeft = budget;
    p.ok = !stuck;
    return p;
}

std::string BuildingJson(const LevelSetup& s, const BuildingPlan& p, const std::string& difficultyName) {
    using engine::Data;
    Data root = Data::Object();
    root.set("level", s.levelNumber);
    root.set("tutorial", s.tutorial);
    root.set("difficulty", difficultyName);
    root.set("difficultyLevel", static_cast<double>(s.difficultyLevel));
    root.set("totalFloors", s.totalFloors);
    root.set("seed", s.seed);
    root.set("lit", s.lit);
    Data floors = Data::Array();
    for (auto& f : p.floors) {
        Data o = Data::Object();
        o.set("position", f.position);
        // Numbered designs are written as JSON numbers, the ceiling and the ground floor by name.
        bool numbered = !f.design.empty() && f.design[0] >= '0' && f.design[0] <= '9';
        if (numbered) o.set("design", std::stoi(f.design));
        else o.set("design", f.design);
        o.set("y", static_cast<double>(f.y));
        if (f.design == "Ceiling") o.set("sign", nullptr);
        else o.set("sign", f.sign);
        o.set("floorID", static_cast<double>(f.floorID));
        o.set("floorUpperMask", static_cast<double>(f.floorUpperMask));
        o.set("minLevel", f.minLevel);
        o.set("maxLevel", f.maxLevel);
        Data attrs = Data::Array();
        // The reverse of AttributesValue: 3 becomes both names, 0 an empty array.
        if (f.attributes & 1) attrs.push_back("Attribute_LitLevelEntity");
        if (f.attributes & 2) attrs.push_back("Attribute_DarkLevelEntity");
        o.set("baseAttributes", std::move(attrs));
        Data items = Data::Array();
        for (int i : f.items) items.push_back(kGameEntityNames[i]);
        o.set("items", std::move(items));
        floors.push_back(std::move(o));
    }
    root.set("floors", std::move(floors));
    Data stars = Data::Array();
    for (int v : p.stars) stars.push_back(v);
    root.set("stars", std::move(stars));
    root.set("starObjects", p.starObjects);
    Data ge = Data::Array();
    for (int v : p.gameEntities) ge.push_back(v);
    root.set("gameEntities", std::move(ge));
    Data gc = Data::Array();
    for (int v : p.genCount) gc.push_back(v);
    root.set("genCount", std::move(gc));
    root.set("draws", p.draws);
    root.set("design22Draws", p.count22);
    root.set("designBudgetLeft", p.budgetLeft);
    return engine::ToJson(root, 2) + "\n";
}

}  // namespace level
