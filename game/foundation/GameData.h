#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "level/LevelRules.h"

class SettingsInfo;
class LevelInfo;
class InventoryInfo;

// The run's shared state, created once at start-up by GameManager.
class GameData {
public:
    // The building's floor counts are the level rules' (level/LevelRules.h).
    int32_t defaultStartingFloorCount = level::kLevelRules.startingFloors;
    int32_t defaultLevelFloorIncrease = level::kLevelRules.floorIncrease;
    int32_t defaultMaximumLevels = 100;
    int32_t defaultMaximumFloors = level::kLevelRules.maximumFloors;
    float defaultDifficultyIncrease = 0.05f;
    int32_t buildingNumber = 1;
    int32_t levelNumber = 1;  // 0 while the tutorial runs
    std::shared_ptr<SettingsInfo> settingsInfo;
    std::shared_ptr<LevelInfo> levelInfo;
    std::shared_ptr<InventoryInfo> inventoryInfo;
    // The loot picture of each level: element levelNumber - 1 (element 0 also
    // stands for the tutorial).
    std::vector<engine::SpritePtr> lootItems;

    // Builds a fresh SettingsInfo (Globals' file names must be set), an empty
    // LevelInfo, an InventoryInfo, and loads the loot pictures.
    GameData();
    ~GameData();

    // "building-level", e.g. "1-7".
    std::string FullLevelNumber() const;

    // The level whose loot (picture and name) levelNumber shows: the tutorial
    // (0) shows level 1's, and levels past the last picture take them again
    // in turn. The picture is null only when there are none at all.
    int LootLevel(int levelNumber) const;
    engine::SpritePtr LootPicture(int levelNumber) const;

};
