/*
 * Builds a level's real floor objects and describes them in the same BuildingPlan form the planner
 * uses. PrepareLevel puts the setup into the shared GameData, LevelGen builds from that state, and
 * ReadBuilding then collects the floors from the scene and the totals from the generator and
 * GameData. The order matters, because each step reads what the one before left behind.
 * CurrentSetup goes the other way, turning the prepared GameData into a LevelSetup.
 */
#include "level/BuildingScene.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "level/FloorManager.h"
#include "level/LevelGen.h"
#include "level/LevelInfo.h"
#include "level/LevelStart.h"
#include "level/LevelParameters.h"
#include "progress/SettingsInfo.h"

namespace level {

float CurrentDifficulty() {
    GameData& gd = GameManager::EnsureGameData();
    return gd.settingsInfo ? gd.settingsInfo->difficultyLevel : kLevelRules.defaultDifficulty;
}

// GameData must already hold a levelInfo; it is dereferenced without a test.
LevelParameters CurrentLevelParameters() {
    const LevelInfo& info = *GameManager::EnsureGameData().levelInfo;
    LevelParameters lp(info.litLevel, info.totalFloors());
    const auto budget = ItemBudget(info.totalFloors(), CurrentDifficulty());
    for (size_t k = 0; k < lp.genCount.size() && k < budget.size(); ++k) lp.genCount[k] = budget[k];
    return lp;
}

// The item budget comes from lp and not from the rules, so a caller's changed budget carries
// through.
LevelSetup CurrentSetup(const LevelParameters& lp) {
    GameData& gd = GameManager::EnsureGameData();
    const LevelInfo& info = *gd.levelInfo;
    LevelSetup s;
    s.levelNumber = gd.levelNumber;
    s.tutorial = gd.settingsInfo && gd.settingsInfo->showTutorial;
    s.difficultyLevel = CurrentDifficulty();
    s.totalFloors = info.totalFloors();
    s.lit = info.litLevel;
    s.seed = BuildingSeed(info.totalFloors());
    s.starSkipTop = info.starFloorsToSkipTop;
    s.starSkipBottom = info.starFloorsToSkipBottom;
    for (size_t k = 0; k < s.genCount.size() && k < lp.genCount.size(); ++k) s.genCount[k] = lp.genCount[k];
    return s;
}

// Everything set after StartLevel overrides what it prepared, so it has to run first. Lighting and
// the default floor count are taken from the prepared LevelInfo; s.lit and s.totalFloors are not
// read.
LevelParameters PrepareLevel(const LevelSetup& s, int numFloors) {
    GameData& gd = GameManager::EnsureGameData();
    StartLevel(s.levelNumber, s.tutorial ? LevelStartMode::Tutorial : LevelStartMode::Normal, LevelDoor::None);
    // The setup's own difficulty, whatever the mode would choose.
    gd.settingsInfo->difficultyLevel = s.difficultyLevel;
    LevelInfo& info = *gd.levelInfo;
    // With 50 floors a seed of 150 keeps the prepared generator, while any other seed starts a new
    // one.
    if (s.seed != info.totalFloors() + 100) info.rnd = std::make_shared<engine::Random>(s.seed);
    info.starFloorsToSkipTop = s.starSkipTop;
    info.starFloorsToSkipBottom = s.starSkipBottom;
    LevelParameters lp(info.litLevel, numFloors > 0 ? numFloors : info.totalFloors());
    for (size_t k = 0; k < lp.genCount.size() && k < s.genCount.size(); ++k) lp.genCount[k] = s.genCount[k];
    return lp;
}

// The same lp goes to the generator and to the reading, which takes the floor count and the
// remaining item budget from it.
BuildingPlan GenerateBuilding(const LevelSetup& setup, int numFloors) {
    LevelParameters lp = PrepareLevel(setup, numFloors);
    LevelGen gen;
    gen.GenerateFloors(lp);
    return ReadBuilding(gen, lp);
}

namespace {

// design must be "Ceiling", "GroundFloor" or a number; std::stoi throws on other text. Without a
// FloorManager the choice values keep their PlacedFloor defaults.
PlacedFloor ReadFloor(engine::GameObject& go, int position, const std::string& design) {
    PlacedFloor f;
    f.position = position;
    f.design = design;
    f.floor = FindFloorDesign(FloorPath(design == "Ceiling" ? 0 : design == "GroundFloor" ? -1 : std::stoi(design)));
    f.y = go.transform()->localPosition().y;
    if (auto* fm = go.GetComponent<FloorManager>()) {
        f.floorID = static_cast<int32_t>(fm->floorID);
        f.floorUpperMask = static_cast<int32_t>(fm->floorUpperMask);
        f.minLevel = fm->minLevel;
        f.maxLevel = fm->maxLevel;
        f.attributes = static_cast<int32_t>(fm->baseAttributes);
    }
    if (auto* sign = go.GetComponentInChildren<FloorNumber>(true); sign && !sign->shownText().empty())
        f.sign = std::stoi(sign->shownText());
    // Spawned items are appended to the floor's root, in spawn-point order,
    // each where its spawn point stands.
    for (int i = 0; i < go.transform()->childCount(); ++i) {
        engine::Transform* t = go.transform()->GetChild(i);
        auto* e = t->gameObject()->GetComponent<abaseEntity>();
        int kind = e ? static_cast<int>(e->collectibleType) : 0;
        // Children without an entity have kind 0 and drop out here, as do entities below the
        // potions, so only spawned kinds are listed.
        if (kind < static_cast<int>(CollectibleTypes::InvisPotion) || kind >= static_cast<int>(CollectibleTypes::TotalTypes))
            continue;
        f.items.push_back(kind);
        // Positions are floats, hence the tolerance of 0.01. An item that matches no spawn point
        // keeps -1, so itemSpawns stays as long as items.
        int at = -1;
        for (size_t k = 0; f.floor && k < f.floor->spawns.size(); ++k)
            if (std::fabs(t->localPosition().x - CellX(f.floor->spawns[k].col)) < 0.01f &&
                std::fabs(t->localPosition().y - CellY(f.floor->spawns[k].row)) < 0.01f)
                at = static_cast<int>(k);
        f.itemSpawns.push_back(at);
    }
    return f;
}

// "FloorType-7" gives "7"; a name without the prefix comes back unchanged.
std::string DesignOf(const std::string& objectName) {
    const std::string prefix = "FloorType-";
    return objectName.rfind(prefix, 0) == 0 ? objectName.substr(prefix.size()) : objectName;
}

}  // namespace

BuildingPlan ReadBuilding(const LevelGen& gen, const LevelParameters& lp) {
    BuildingPlan p;
    engine::GameObject* level = engine::GameObject::Find("Level");
    // The three children are read by index: the ceiling, the parent of the floors, the ground
    // floor.
    if (!level || level->transform()->childCount() != 3) {
        p.error = "the scene holds no generated building";
        return p;
    }
    GameData& gd = GameManager::EnsureGameData();
    const LevelInfo& info = *gd.levelInfo;
    auto child = [](engine::GameObject* g, int i) { return g->transform()->GetChild(i)->gameObject(); };
    engine::GameObject* ceiling = child(level, 0);
    engine::GameObject* floors = child(level, 1);
    engine::GameObject* ground = child(level, 2);
    p.floors.push_back(ReadFloor(*ceiling, -1, "Ceiling"));
    // The ceiling counts as unsigned, whatever number ReadFloor found on it.
    p.floors.back().sign = 0;
    for (int i = 0; i < floors->transform()->childCount(); ++i) {
        engine::GameObject* f = child(floors, i);
        p.floors.push_back(ReadFloor(*f, i, DesignOf(f->name())));
    }
    // The ground floor hangs outside the floors' parent, so its position comes from the floor
    // count and not from a child index.
    p.floors.push_back(ReadFloor(*ground, lp.numFloors - 1, "GroundFloor"));
    p.stars = gen.stars;
    p.starObjects = gen.starObjects;
    for (size_t k = 0; k < p.gameEntities.size() && k < info.gameEntities.size(); ++k) p.gameEntities[k] = info.gameEntities[k];
    for (size_t k = 0; k < p.genCount.size() && k < lp.genCount.size(); ++k) p.genCount[k] = lp.genCount[k];
    p.budgetLeft = gen.budgetLeft;
    p.draws = gen.draws;
    p.count22 = gen.count22;
    p.ok = gen.completed;
    // Floors are numbered from 0, so the child count is the first unfilled position: 12 floors
    // fill 0 to 11 and 12 is the one missing.
    if (!p.ok) p.error = "the generator found no design for position " + std::to_string(floors->transform()->childCount());
    return p;
}

BuildingPlan ReadBuilding(const LevelGen& gen) {
    // The ground floor comes last at numFloors - 1, so its position + 1 restores the floor count.
    // The first argument has no effect on the result, as the other overload reads only numFloors
    // and genCount.
    LevelParameters lp(gen.plan.ok, gen.plan.floors.empty() ? 0 : gen.plan.floors.back().position + 1);
    lp.genCount.assign(gen.plan.genCount.begin(), gen.plan.genCount.end());
    return ReadBuilding(gen, lp);
}

}  // namespace level
