#include "level/LevelInfo.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "level/LevelRules.h"
#include "progress/SettingsInfo.h"

namespace {
bool ShowTutorial() {
    auto& gd = GameManager::gameData;
    return gd && gd->settingsInfo && gd->settingsInfo->showTutorial;
}
}  // namespace

void LevelInfo::set_totalFloors(int32_t n) {
    _totalFloors = n;
    // The building depends only on its floor count: a level played again is
    // built again identically.
    rnd = std::make_shared<engine::Random>(level::BuildingSeed(n));
    int32_t levelNumber = GameManager::gameData ? GameManager::gameData->levelNumber : 1;
    litLevel = level::LitLevel(levelNumber, ShowTutorial());
}

int32_t LevelInfo::levelScore() const {
    int64_t sum = 0;
    for (int32_t s : levelScores) sum += s;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

std::string LevelInfo::levelTime() const {
    int minutes = static_cast<int>(levelTimeRaw / 60.0f);
    int seconds = static_cast<int>(std::fmod(levelTimeRaw, 60.0f));
    return std::to_string(minutes) + ":" + std::to_string(seconds);
}

void LevelInfo::PrepareNewLevel(int32_t buildingNumber, int32_t levelNumber) {
    GameData& gd = GameManager::EnsureGameData();
    // The floor count below reads the level number.
    gd.buildingNumber = buildingNumber;
    gd.levelNumber = levelNumber;
    set_totalFloors(level::FloorCount(levelNumber, ShowTutorial()));
    movementSpeedMultiplier = 1.0f;
    playerColor = engine::Color::White();
    floorCountIndex = -1;
    levelTimeRaw = 0;
    // New arrays: a holder of the last level's keeps its counts.
    collectibleCount = CountArray(kCollectibleKinds);
    levelScores = CountArray(kCollectibleKinds);
    gameEntities = CountArray(kEntityKinds);
}
