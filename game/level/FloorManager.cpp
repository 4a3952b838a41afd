/*
 * Makes one placed floor ready for play. Awake gathers the spawn points below the root. One of the
 * two GenerateFloor overloads then fills them, either by letting each point draw against the
 * level's parameters or by placing the items a building plan has already chosen. Both end in
 * SetupEnemies, which switches enemies and lasers for the current level and adds the active
 * entities to the level's counts. Elevator signs get their number through a separate call, and the
 * floor trigger publishes its message on the first contact only.
 */
#include "level/FloorManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "enemies/Laser.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "engine/core/Log.h"
#include "level/BuildingPlan.h"
#include "level/LevelInfo.h"
#include "level/LevelParameters.h"
#include "level/SpawnPoint.h"
#include "level/TextField.h"

void FloorManager::Awake() {
    aFloor::Awake();
    // Cleared first, so that a repeated Awake does not list a point twice. A plan names spawn
    // points by their index in this list, so its order matters.
    spawnPoints.clear();
    for (SpawnPoint* s : gameObject()->GetComponentsInChildren<SpawnPoint>()) spawnPoints.emplace_back(s);
}

bool FloorManager::ShouldItBeActive(const abaseEntity& entity) {
    GameData& gd = GameManager::EnsureGameData();
    // Without level info the level counts as not lit.
    bool lit = gd.levelInfo && gd.levelInfo->litLevel;
    return entity.AppearsInLevel(gd.levelNumber, lit);
}

void FloorManager::GenerateFloor(int floorIndex, LevelParameters& levelParameters) {
    for (auto& s : spawnPoints)
        if (SpawnPoint* sp = s.get()) sp->SpawnItem(floorIndex, levelParameters);
    SetupEnemies();
}

void FloorManager::GenerateFloor(int floorIndex, const level::PlacedFloor& planned) {
    // items and itemSpawns run in parallel; entries beyond the shorter list are ignored.
    for (size_t i = 0; i < planned.items.size() && i < planned.itemSpawns.size(); ++i) {
        // A negative index becomes a huge size_t here, fails the bounds check below and ends in
        // the error log.
        const auto at = static_cast<size_t>(planned.itemSpawns[i]);
        SpawnPoint* sp = at < spawnPoints.size() ? spawnPoints[at].get() : nullptr;
        if (!sp || !sp->PlaceItem(static_cast<CollectibleTypes>(planned.items[i])))
            engine::Log::Error("FloorManager: " + gameObject()->name() + " at position " + std::to_string(floorIndex) +
                               " cannot place the planned item " + std::to_string(planned.items[i]) +
                               " at spawn point " + std::to_string(at));
    }
    SetupEnemies();
}

void FloorManager::SetupEnemies() {
    // Collected first: an entity inside a guard switched off below still counts.
    std::vector<abaseEntity*> entities = gameObject()->GetComponentsInChildren<abaseEntity>();
    // The counts are added to, not reset, so this should run once per floor and level.
    LevelInfo* info = GameManager::EnsureGameData().levelInfo.get();
    for (abaseEntity* e : entities) {
        if (dynamic_cast<aEnemy*>(e)) e->gameObject()->SetActive(ShouldItBeActive(*e));
        // A laser is an item, but one placed for other levels (the tutorial's)
        // goes with its emitter, the beam's parent.
        if (dynamic_cast<Laser*>(e) && !ShouldItBeActive(*e)) {
            engine::Transform* parent = e->transform()->parent();
            // A laser directly under the floor's root switches off only itself; switching off its
            // parent would take the whole floor with it.
            engine::GameObject* hazard = parent && parent != transform() ? parent->gameObject() : e->gameObject();
            hazard->SetActive(false);
            continue;
        }
        // activeSelf reads the object's own flag, not its parents'. A kind outside the table,
        // negative ones included, is not counted.
        auto kind = static_cast<size_t>(e->gameEntity);
        if (e->gameObject()->activeSelf() && info && kind < info->gameEntities.size()) info->gameEntities[kind] += 1;
    }
}

void FloorManager::SetupElevatorFloorNumber(int value) {
    for (FloorNumber* sign : gameObject()->GetComponentsInChildren<FloorNumber>()) {
        sign->gameObject()->SetActive(ShouldItBeActive(*sign));
        sign->ShowNumber(value);
    }
}

void FloorNumber::Awake() {
    aItem::Awake();
    // A reference set in the data wins; the child named "Number" is only the fallback.
    if (!floorNumberObject)
        if (auto* t = transform()->Find("Number")) floorNumberObject = t->gameObject();
}

void FloorNumber::ShowNumber(int value) {
    _shown = std::to_string(value);
    if (engine::GameObject* go = floorNumberObject.get()) level::SetComponentText(level::FindTextComponent(go), _shown);
}

void FloorTrigger::OnTriggerEnter2D(engine::Collider2D&) {
    if (floorCounted) return;
    // Set before publishing, so a contact raised while subscribers run cannot count the floor
    // again.
    floorCounted = true;
    MsgBus::MessageBus::Instance().Publish(MSG_FloorUpdate(1));
}

NABBER_COMPONENT(FloorManager, "FloorManager") { t.Base("aFloor"); }
NABBER_COMPONENT(FloorNumber, "FloorNumber") { t.Base("aItem").Field("floorNumberObject", &FloorNumber::floorNumberObject); }
NABBER_COMPONENT(FloorTrigger, "FloorTrigger") { t.Field("floorCounted", &FloorTrigger::floorCounted); }
NABBER_COMPONENT(EnemyPlace, "EnemyPlace") { t.Base("aEnemy"); }
