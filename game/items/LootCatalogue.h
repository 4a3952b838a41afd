#pragma once
#include <string>
#include <vector>

#include "engine/render/Sprite.h"

// The hundred loot pictures, one per level, and their names. They are composed
// when the art loads from a few base pictures and a table of one row per level
// (assets/art/loot/): a base, colour swaps of its materials and details drawn
// over it. The picture of level N is the sprite "LootItems/LevelNNN", so the
// folder's order is the level order.
class LootCatalogue {
public:
    static constexpr const char* PartsFile = "art/loot/parts.art";
    static constexpr const char* TableFile = "art/loot/loot.table";

    // The art text of the pictures and the names, element level - 1.
    struct Composed {
        std::string art;
        std::vector<std::string> names;
        std::vector<std::string> errors;  // "file:line: what"; the table stops at a bad row so no later picture moves to another level
    };
    static Composed Compose(const std::string& partsText, const std::string& partsFile, const std::string& tableText,
                            const std::string& tableFile);

    // "LootItems/Level007" for 7.
    static std::string SpriteName(int levelNumber);
    // The picture and the name of a level; the tutorial (0) shows level 1's.
    // Null / empty past the last level.
    static engine::SpritePtr Picture(int levelNumber);
    static std::string Name(int levelNumber);
    // How many levels have a picture.
    static int Count();
};
