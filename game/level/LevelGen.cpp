/*
 * Stacks a level's building from floor templates, top to bottom, and then picks which stars to
 * show. Random designs are drawn until one fits the level, the lighting and the floor above; each
 * accepted one is placed, filled by its FloorManager and numbered. Floor draws and star draws
 * share the generator in LevelInfo, so an added, dropped or reordered draw changes everything
 * after it.
 */
#include "level/LevelGen.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "level/BuildingPlan.h"
#include "level/FloorActivity.h"
#include "level/FloorFile.h"
#include "level/FloorManager.h"
#include "level/LevelInfo.h"
#include "level/LevelParameters.h"
#include "progress/SettingsInfo.h"

namespace {

// Far above what sound designs need; a broken set of templates ends the
// building early with an error instead of hanging the game.
constexpr int kMaxDrawsPerFloor = 10000;

// Returns null after logging when the template fails to load, so a caller must test the result
// before using it.
engine::GameObject* Create(const std::string& path, engine::Transform* parent, engine::Vec2 local) {
    engine::GameObject* go = engine::Resources::Instantiate(path, parent);
    if (!go) {
        engine::Log::Error("LevelGen: the floor template " + path + " did not load");
        return nullptr;
    }
    go->transform()->SetLocalPosition(local);
    return go;
}

}  // namespace

void LevelGen::GenerateFloors(LevelParameters& levelParameters) {
    GameData& gd = GameManager::EnsureGameData();
    LevelInfo& info = *gd.levelInfo;
    // The generator is made by LevelInfo::set_totalFloors, so that has to run first. On this
    // return the draw and star results of an earlier run stay as they were.
    if (!info.rnd) {
        engine::Log::Error("LevelGen: the level was not prepared (no generator); nothing is built");
        completed = false;
        return;
    }
    engine::Random& rnd = *info.rnd;
    auto& rt = engine::Runtime::Get();

    // Destroyed at once, or the star search below could still find the old building's stars.
    if (engine::GameObject* old = engine::GameObject::Find("Level")) rt.DestroyImmediate(old);
    engine::GameObject* level = rt.CreateObject("Level");
    level->AddComponent<FloorActivity>();
    Create("Floors/Ceiling", level->transform(), {0, 1});
    engine::GameObject* floors = rt.CreateObject("Floors", level->transform());

    if (engine::GameObject* top = Create("Floors/FloorType-1", floors->transform(), {0, 0}))
        if (auto* fm = top->GetComponent<FloorManager>()) fm->SetupElevatorFloorNumber(info.totalFloors());

    float difficulty = gd.settingsInfo ? gd.settingsInfo->difficultyLevel : 2.0f;
    // The fraction is cut off: a difficulty of 2.9 allows two draws of design 22.
    int budget = static_cast<int>(difficulty);
    int position = 1, lastType = -1;
    // All bits set, so the first random floor fits under the top floor with any nonzero mask.
    // Later, an upper ID of 4 passes a mask of 6 (4 & 6 = 4) but not 3 (4 & 3 = 0).
    int32_t upperID = -1;
    const int numFloors = levelParameters.numFloors;
    draws = count22 = 0;
    completed = true;
    int drawsHere = 0;
    if (numFloors >= 3) {
        // Position 0 is the top floor and numFloors - 1 the ground floor. With numFloors 5 this
        // fills positions 1 to 3 at y -5, -10 and -15, and the ground floor goes to -20.
        while (position < numFloors - 1) {
            if (++drawsHere > kMaxDrawsPerFloor) {
                engine::Log::Error("LevelGen: no floor design fits position " + std::to_string(position) +
                                   " below design " + std::to_string(lastType) + "; the building ends here");
                completed = false;
                break;
            }
            int t = rnd.NextInt(2, 26);
            ++draws;
            // Tested before the budget, so a repeat of design 22 costs nothing.
            if (t == lastType) continue;
            if (t == 22) {
                if (budget == 0) continue;
                --budget;  // spent on the draw, accepted or not
                ++count22;
            }
            // The candidate is tested on its design's values (what its
            // FloorManager would hold) and only an accepted one is built.
            const std::string path = "Floors/FloorType-" + std::to_string(t);
            const level::FloorDesign* design = level::FindFloorDesign(path);
            if (design && !level::Appears(gd.levelNumber, info.litLevel, design->minLevel, design->maxLevel,
                                          design->attributes))
                continue;
            if (design && (upperID & design->floorUpperMask) == 0) continue;
            engine::GameObject* candidate = engine::Resources::Instantiate(path);
            if (!candidate) {
                engine::Log::Error("LevelGen: the floor template " + path + " did not load");
                continue;
            }
            FloorManager* fm = candidate->GetComponent<FloorManager>();
            // Repeats the tests on the built floor's own values, which also covers a template that
            // has no design to test beforehand.
            bool accept = fm && gd.levelNumber >= fm->minLevel && gd.levelNumber <= fm->maxLevel &&
                          (upperID & static_cast<int32_t>(fm->floorUpperMask)) != 0 &&
                          (static_cast<int32_t>(fm->baseAttributes) & (info.litLevel ? 1 : 2)) != 0;
            if (!accept) {
                if (!fm) engine::Log::Error("LevelGen: the floor template " + path + " has no FloorManager on its root");
                // Gone before anything searches the scene: not counted, no stars.
                rt.DestroyImmediate(candidate);
                continue;
            }
            candidate->transform()->SetParent(floors->transform(), false);
            candidate->transform()->SetLocalPosition({0, -5.0f * static_cast<float>(position)});
            fm->GenerateFloor(position, levelParameters);
            fm->SetupElevatorFloorNumber(info.totalFloors() - position);
            ++position;
            upperID = static_cast<int32_t>(fm->floorID);
            lastType = t;
            drawsHere = 0;
        }
    }
    if (engine::GameObject* ground = Create("Floors/GroundFloor", level->transform(), {0, 5.0f - 5.0f * static_cast<float>(numFloors)}))
        if (auto* fm = ground->GetComponent<FloorManager>()) fm->SetupElevatorFloorNumber(info.totalFloors() - position);
    budgetLeft = budget;

    // Stars, listed from the top of the building down (left to right on a floor).
    std::vector<engine::GameObject*> list = engine::GameObject::FindGameObjectsWithTag("Star");
    // Equal positions keep the order of the search, so the indices drawn below do not depend on
    // how the sort treats ties.
    std::stable_sort(list.begin(), list.end(), [](engine::GameObject* a, engine::GameObject* b) {
        engine::Vec2 pa = a->transform()->position(), pb = b->transform()->position();
        if (pa.y != pb.y) return pa.y > pb.y;
        return pa.x < pb.x;
    });
    for (auto* s : list) s->SetActive(false);
    starObjects = static_cast<int>(list.size());
    // A third of the floors left for stars. With 35 floors and nothing skipped, m is (35 - 2) / 3
    // = 11, and the draws below use the bounds 1, 11, 22 and 33 as list positions, not floor
    // numbers.
    int m = (info.totalFloors() - info.starFloorsToSkipTop - info.starFloorsToSkipBottom - 2) / 3;
    // Braces evaluate left to right, which fixes the order of the three draws.
    stars = {rnd.NextInt(1, m), rnd.NextInt(m, 2 * m), rnd.NextInt(2 * m, 3 * m)};
    for (int k : stars) {
        if (k >= 0 && k < starObjects) list[static_cast<size_t>(k)]->SetActive(true);
        else engine::Log::Warning("LevelGen: the building has no star at list position " + std::to_string(k));
    }
    // Replaces what the floors' SetupEnemies calls counted in this entry, so it has to come after
    // the building is finished.
    if (info.gameEntities.size() > 3) info.gameEntities[3] = 3;
}
