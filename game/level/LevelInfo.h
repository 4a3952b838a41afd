#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/platform/Random.h"
#include "level/CountArray.h"

class PlayerController;
class EffectManager;
namespace engine {
class Light2D;
}

// State of the level being played; one instance for the run
// (GameManager::gameData->levelInfo), reset by PrepareNewLevel.
class LevelInfo {
public:
    static constexpr int kCollectibleKinds = 10;
    static constexpr int kEntityKinds = 18;

    engine::Ref<PlayerController> playerController;
    engine::Ref<EffectManager> effectManager;
    // The level's random source; absent until the first PrepareNewLevel.
    std::shared_ptr<engine::Random> rnd;
    float movementSpeedMultiplier = 0;
    engine::Color playerColor;
    int32_t floorCountIndex = 0;
    bool litLevel = false;
    engine::Ref<engine::Light2D> levelLight;
    // Empty until the first PrepareNewLevel, which makes new ones.
    CountArray collectibleCount;
    CountArray levelScores;
    CountArray gameEntities;
    float levelTimeRaw = 0;
    int32_t starFloorsToSkipTop = 0;
    int32_t starFloorsToSkipBottom = 0;

    // Floors of the building, ceiling not counted. Writing re-seeds rnd with
    // n + 100 and decides whether the level is lit.
    int32_t totalFloors() const { return _totalFloors; }
    void set_totalFloors(int32_t n);

    // Sum of the score per pick-up kind.
    int32_t levelScore() const;
    // "minutes:seconds" of levelTimeRaw, both truncated, no leading zeros.
    std::string levelTime() const;

    // Resets the record for a level (levelNumber 0: the tutorial).
    void PrepareNewLevel(int32_t buildingNumber, int32_t levelNumber);

private:
    int32_t _totalFloors = 0;
};
