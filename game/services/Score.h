#pragma once
#include <cstdint>
#include <string>

namespace Oxlumen::Gaming {

// A score for a leaderboard (not the per-level record of the progress).
class Score {
public:
    int32_t Value = 0;
    std::string Board;
};

}  // namespace Oxlumen::Gaming
