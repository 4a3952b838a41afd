#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "enemies/aEnemy.h"
#include "foundation/abaseEntity.h"
#include "items/aItem.h"

class LevelParameters;
class SpawnPoint;
namespace level {
struct PlacedFloor;
}

// On the root of every floor template: makes the floor ready once the
// generator has placed it (items, guards, counting, elevator signs).
class FloorManager : public aFloor {
public:
    // The floor's spawn points on active objects, in hierarchy order.
    std::vector<engine::Ref<SpawnPoint>> spawnPoints;

    void Awake() override;
    // floorIndex: the floor's position from the top (1 for the first random floor).
    // Lets the spawn points draw against the budget, then sets up the guards.
    void GenerateFloor(int floorIndex, LevelParameters& levelParameters);
    // The same for a floor of a building's plan: the plan has drawn already,
    // its items go to the spawn points it names.
    void GenerateFloor(int floorIndex, const level::PlacedFloor& planned);
    // Switches guards and hazards for the level and counts every entity.
    void SetupEnemies();
    // Shows value on the floor's signs.
    void SetupElevatorFloorNumber(int value);
    // Whether the entity belongs to the level being played.
    static bool ShouldItBeActive(const abaseEntity& entity);
};

// An elevator sign; floorNumberObject is the text that shows the number.
class FloorNumber : public aItem {
public:
    engine::Ref<engine::GameObject> floorNumberObject;
    void Awake() override;
    void ShowNumber(int value);
    // What the sign shows (also without a text renderer).
    const std::string& shownText() const { return _shown; }

private:
    std::string _shown;
};

// Reports the hero's progress down the building, once per level.
class FloorTrigger : public engine::Component {
public:
    bool floorCounted = false;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

// The place of a guard or hazard whose class is not in the game yet: an
// enemy for switching and counting, with no behaviour.
class EnemyPlace : public aEnemy {};
