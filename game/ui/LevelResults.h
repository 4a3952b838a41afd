#pragma once
#include <cstdint>
#include <string>

class LevelInfo;
namespace engine {
class Image;
class Text;
}  // namespace engine

// What both result scenes show of the level just ended, and the way back into
// a level through the loading scene.
class LevelResults {
public:
    static int32_t Coins(const LevelInfo& info);
    static int32_t Gems(const LevelInfo& info);
    static int32_t Stars(const LevelInfo& info);
    // The item pick-ups (potions, time machine, EMP).
    static int32_t Boosters(const LevelInfo& info);
    static int32_t StarsEarned(const LevelInfo& info);

    // "N0" into the text, when there is one.
    static void Write(engine::Text* text, int32_t value);
    static void Write(engine::Text* text, const std::string& value);
    // The level's loot picture (level 0, the tutorial: the first one) and its name.
    static void ShowLoot(engine::Image* image, engine::Text* name, int32_t levelNumber);
};
