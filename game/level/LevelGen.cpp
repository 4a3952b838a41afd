#include "level/LevelGen.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "level/FloorManager.h"
#include "level/LevelInfo.h"
#include "level/LevelParameters.h"
#include "progress/SettingsInfo.h"

namespace {

// Far above what sound designs need; a broken set of templates ends the
// building early with an error instead of hanging the game.
constexpr int kMaxDrawsPerFloor = 10000;

engine::GameObject* Create(const std::string& path, engine::Transform* parent, engine::Vec2 local) {
    engine::GameObject* go = engine::Resources::Instantiate(path, parent);
    if (!go) {
        engine::Log::Error("LevelGen: the floor template " + path + " did not load");
        return nullptr;
    }
    go->transform()->SetLocalPosition(local);
    return go;
}

// The choice values of a design, read once from a built copy of its
// template. Asking them first spares building (and at once destroying) every
// rejected candidate; the building is the same.
struct DesignHeader {
    bool ok = false;
    int32_t floorID = 0, floorUpperMask = 0, minLevel = 0, maxLevel = 0, attributes = 0;
};
const DesignHeader& HeaderOf(const std::string& path) {
    // Keyed by path; the entry keeps its template alive, so a reloaded
    // template (another address) is read again.
    static std::map<std::string, std::pair<std::shared_ptr<const engine::Template>, DesignHeader>> cache;
    auto tpl = engine::Resources::Load(path);
    if (auto it = cache.find(path); it != cache.end() && it->second.first == tpl) return it->second.second;
    DesignHeader h;
    if (tpl) {
        if (engine::GameObject* probe = engine::Resources::Instantiate(*tpl)) {
            if (auto* fm = probe->GetComponent<FloorManager>()) {
                h = {true, static_cast<int32_t>(fm->floorID), static_cast<int32_t>(fm->floorUpperMask), fm->minLevel,
                     fm->maxLevel, static_cast<int32_t>(fm->baseAttributes)};
            } else {
                engine::Log::Error("LevelGen: the floor template " + path + " has no FloorManager on its root");
            }
            engine::Runtime::Get().DestroyImmediate(probe);
        }
    }
    cache[path] = {tpl, h};
    return cache[path].second;
}

}  // namespace

void LevelGen::GenerateFloors(LevelParameters& levelParameters) {
    GameData& gd = GameManager::EnsureGameData();
    LevelInfo& info = *gd.levelInfo;
    engine::Random& rnd = *info.rnd;
    auto& rt = engine::Runtime::Get();

    if (engine::GameObject* old = engine::GameObject::Find("Level")) rt.DestroyImmediate(old);
    engine::GameObject* level = rt.CreateObject("Level");
    Create("Floors/Ceiling", level->transform(), {0, 1});
    engine::GameObject* floors = rt.CreateObject("Floors", level->transform());

    if (engine::GameObject* top = Create("Floors/FloorType-1", floors->transform(), {0, 0}))
        if (auto* fm = top->GetComponent<FloorManager>()) fm->SetupElevatorFloorNumber(info.totalFloors());

    float difficulty = gd.settingsInfo ? gd.settingsInfo->difficultyLevel : 2.0f;
    int budget = static_cast<int>(difficulty);
    int position = 1, lastType = -1;
    int32_t upperID = -1;
    const int numFloors = levelParameters.numFloors;
    draws = count22 = 0;
    int drawsHere = 0;
    if (numFloors >= 3) {
        while (position < numFloors - 1) {
            if (++drawsHere > kMaxDrawsPerFloor) {
                engine::Log::Error("LevelGen: no floor design fits position " + std::to_string(position) +
                                   " below design " + std::to_string(lastType) + "; the building ends here");
                break;
            }
            int t = rnd.NextInt(2, 26);
            ++draws;
            if (t == lastType) continue;
            if (t == 22) {
                if (budget == 0) continue;
                --budget;  // spent on the draw, accepted or not
                ++count22;
            }
            const std::string path = "Floors/FloorType-" + std::to_string(t);
            const DesignHeader& h = HeaderOf(path);
            bool accept = h.ok && gd.levelNumber >= h.minLevel && gd.levelNumber <= h.maxLevel &&
                          (upperID & h.floorUpperMask) != 0 && (h.attributes & (info.litLevel ? 1 : 2)) != 0;
            if (!accept) continue;  // a rejected candidate takes no part in the building
            engine::GameObject* candidate =
                Create(path, floors->transform(), {0, -5.0f * static_cast<float>(position)});
            FloorManager* fm = candidate ? candidate->GetComponent<FloorManager>() : nullptr;
            if (!fm) {
                if (candidate) rt.DestroyImmediate(candidate);
                continue;
            }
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
    std::stable_sort(list.begin(), list.end(), [](engine::GameObject* a, engine::GameObject* b) {
        engine::Vec2 pa = a->transform()->position(), pb = b->transform()->position();
        if (pa.y != pb.y) return pa.y > pb.y;
        return pa.x < pb.x;
    });
    for (auto* s : list) s->SetActive(false);
    starObjects = static_cast<int>(list.size());
    int m = (info.totalFloors() - info.starFloorsToSkipTop - info.starFloorsToSkipBottom - 2) / 3;
    stars = {rnd.NextInt(1, m), rnd.NextInt(m, 2 * m), rnd.NextInt(2 * m, 3 * m)};
    for (int k : stars) {
        if (k >= 0 && k < starObjects) list[static_cast<size_t>(k)]->SetActive(true);
        else engine::Log::Warning("LevelGen: the building has no star at list position " + std::to_string(k));
    }
    if (info.gameEntities.size() > 3) info.gameEntities[3] = 3;
}
