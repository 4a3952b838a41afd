/*
 * Builds the run's shared records and picks each level's loot picture, starting over when levels
 * outnumber pictures.
 */
#include "foundation/GameData.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "foundation/Globals.h"
#include "items/InventoryInfo.h"
#include "level/LevelInfo.h"
#include "progress/SettingsInfo.h"

GameData::GameData()
    : settingsInfo(std::make_shared<SettingsInfo>()),
      levelInfo(std::make_shared<LevelInfo>()),
      inventoryInfo(std::make_shared<InventoryInfo>()) {
    lootItems = engine::SpriteLibrary::Folder(Globals::LootItemsName);
}

GameData::~GameData() = default;

std::string GameData::FullLevelNumber() const {
    return engine::Format::Compose("{0}-{1}", {std::to_string(buildingNumber), std::to_string(levelNumber)});
}

int GameData::LootLevel(int levelNumber) const {
    const int count = static_cast<int>(lootItems.size());
    const int level = std::max(1, levelNumber);
    // With 5 pictures, level 5 gives 4 % 5 + 1 = 5 and level 6 gives 1; with none, the modulo
    // would divide by zero.
    return count > 0 ? (level - 1) % count + 1 : level;
}

engine::SpritePtr GameData::LootPicture(int levelNumber) const {
    // For an empty list LootLevel returns the level unwrapped, which would index past the end.
    if (lootItems.empty()) return nullptr;
    return lootItems[static_cast<size_t>(LootLevel(levelNumber) - 1)];
}
