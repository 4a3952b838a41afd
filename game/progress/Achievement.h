#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Clock.h"

namespace Oxlumen::Gaming {

enum class AchievementType : int32_t { Standard = 1, Incremental = 2 };

// An achievement state as last computed. Stored in the save file with its
// members in this order.
class Achievement {
public:
    std::string Id;          // the game service's identifier
    double Progress = 0;     // percent for a standard one, steps to add for an incremental one
    AchievementType Type = static_cast<AchievementType>(0);  // unset until computed
    bool ReportProgress = false;
    bool Reported = false;
    std::optional<engine::DateTime> ReportedDate;
};

}  // namespace Oxlumen::Gaming

using AchievementList = std::vector<std::shared_ptr<Oxlumen::Gaming::Achievement>>;
