#pragma once
#include "services/IAchievementManager.h"

namespace Oxlumen::Gaming {

// The builder for a service that counts steps: standard achievements as
// 100 percent, incremental ones as the steps this level adds.
class AchievementManagerGoogle : public IAchievementManager {
public:
    AchievementList GetAchivements(const LevelInfo& levelInfo) override;
};

}  // namespace Oxlumen::Gaming
