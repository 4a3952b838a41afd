#pragma once
#include "progress/Achievement.h"

class LevelInfo;

namespace Oxlumen::Gaming {

// Works out which achievements a finished level earned or advanced.
class IAchievementManager {
public:
    virtual ~IAchievementManager() = default;
    // A new list; it depends only on the finished level.
    virtual AchievementList GetAchivements(const LevelInfo& levelInfo) = 0;
};

}  // namespace Oxlumen::Gaming
