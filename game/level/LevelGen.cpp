/*
 * Turns a plan into scene objects. The plan is drawn first from the level's generator, then each
 * placed floor is instantiated under a fresh "Level" object, and last the planned stars are
 * switched on among those the finished building holds. A floor that fails to load is logged and
 * skipped while the rest still goes up. The generator must exist before the run.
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
#include "level/BuildingScene.h"
#include "level/FloorActivity.h"
#include "level/FloorManager.h"
#include "level/LevelInfo.h"
#include "level/LevelParameters.h"

namespace {

// Far above what sound designs need; a broken set of templates ends the
// building early with an error instead of hanging the game.
constexpr long kMaxDrawsPerFloor = 10000;

engine::GameObject* Create(const std::string& path, engine::Transform* parent, engine::Vec2 local) {
    engine::GameObject* go = engine::Resources::Instantiate(path, parent);
    if (!go) {
        engine::Log::Error("LevelGen: the floor template " + path + " did not load");
        return nullptr;
    }
    go->transform()->SetLocalPosition(local);
    return go;
}

// "Ceiling" gives 0, "GroundFloor" -1 and "22" gives 22. Any other name must start with a number,
// as std::stoi throws otherwise.
int DesignNumber(const std::string& design) {
    if (design == "Ceiling") return 0;
    if (design == "GroundFloor") return -1;
    return std::stoi(design);
}

}  // namespace

void LevelGen::GenerateFloors(LevelParameters& levelParameters) {
    GameData& gd = GameManager::EnsureGameData();
    LevelInfo& info = *gd.levelInfo;
    // Returning here leaves an earlier building and its plan in place.
    if (!info.rnd) {
        engine::Log::Error("LevelGen: the level was not prepared (no generator); nothing is built");
        completed = false;
        return;
    }
    const int numFloors = levelParameters.numFloors;
    // The draw limit covers the whole building: 12 floors allow 120000 draws, and a count of 0
    // still allows 10000.
    plan = level::PlanBuilding(level::CurrentSetup(levelParameters), *info.rnd, numFloors,
                               kMaxDrawsPerFloor * std::max(1, numFloors));
    if (!plan.ok) engine::Log::Error("LevelGen: " + plan.error + "; the building ends there");
    for (size_t k = 0; k < levelParameters.genCount.size() && k < plan.genCount.size(); ++k)
        levelParameters.genCount[k] = plan.genCount[k];
    completed = plan.ok;
    draws = plan.draws;
    count22 = plan.count22;
    budgetLeft = plan.budgetLeft;
    stars = plan.stars;

    auto& rt = engine::Runtime::Get();
    // The old building must go at once: the star search below covers the scene by tag and would
    // count its stars too.
    if (engine::GameObject* old = engine::GameObject::Find("Level")) rt.DestroyImmediate(old);
    engine::GameObject* level = rt.CreateObject("Level");
    level->AddComponent<FloorActivity>();
    engine::GameObject* floors = nullptr;
    for (const level::PlacedFloor& f : plan.floors) {
        const std::string path = level::FloorPath(DesignNumber(f.design));
        const engine::Vec2 at{0, f.y};
        if (f.design == "Ceiling") {
            Create(path, level->transform(), at);
            // The plan has to list the ceiling before the drawn floors, which are parented to this
            // object without a null check. It is made even if the ceiling's template did not load.
            floors = rt.CreateObject("Floors", level->transform());
            continue;
        }
        // These floors only get their elevator sign; GenerateFloor is not run for them.
        if (f.design == "GroundFloor" || f.position == 0) {
            engine::Transform* parent = f.position == 0 && floors ? floors->transform() : level->transform();
            if (engine::GameObject* go = Create(path, parent, at))
                if (auto* fm = go->GetComponent<FloorManager>()) fm->SetupElevatorFloorNumber(f.sign);
            continue;
        }
        engine::GameObject* go = engine::Resources::Instantiate(path);
        FloorManager* fm = go ? go->GetComponent<FloorManager>() : nullptr;
        if (!fm) {
            engine::Log::Error("LevelGen: the floor template " + path +
                               (go ? " has no FloorManager on its root" : " did not load"));
            // Left in the scene, the rejected floor could add its stars to the list below.
            if (go) rt.DestroyImmediate(go);
            continue;
        }
        go->transform()->SetParent(floors->transform(), false);
        go->transform()->SetLocalPosition(at);
        fm->GenerateFloor(f.position, f);
        fm->SetupElevatorFloorNumber(f.sign);
    }

    // Stars, listed from the top of the building down (left to right on a floor).
    std::vector<engine::GameObject*> list = engine::GameObject::FindGameObjectsWithTag("Star");
    // Stars at (2, 10), (-3, 10) and (0, 5) sort to (-3, 10), (2, 10), (0, 5). Heights are
    // compared exactly, so x decides only between equal ones.
    std::stable_sort(list.begin(), list.end(), [](engine::GameObject* a, engine::GameObject* b) {
        engine::Vec2 pa = a->transform()->position(), pb = b->transform()->position();
        if (pa.y != pb.y) return pa.y > pb.y;
        return pa.x < pb.x;
    });
    for (auto* s : list) s->SetActive(false);
    starObjects = static_cast<int>(list.size());
    if (starObjects != plan.starObjects)
        engine::Log::Warning("LevelGen: the building holds " + std::to_string(starObjects) + " stars, its plan " +
                             std::to_string(plan.starObjects));
    // The planned numbers index the sorted list, so the sort order must match the plan's; with 7
    // stars, 0 to 6 are valid.
    for (int k : stars) {
        if (k >= 0 && k < starObjects) list[static_cast<size_t>(k)]->SetActive(true);
        else engine::Log::Warning("LevelGen: the building has no star at list position " + std::to_string(k));
    }
    if (info.gameEntities.size() > 3) info.gameEntities[3] = 3;
}
