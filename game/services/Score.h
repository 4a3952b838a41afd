#pragma once
#include <cstdint>
#include <string>

namespace Oxlumen::Gaming {

// A score for a leaderboard (not the per-level record of the progress).
class Score {
public:
    int32_t Value = 0;
    std::string Board;
    // What the value covers, for a service that checks it: the highest level
    // passed in the board's difficulty (1 Easy, 2 Normal, 3 Hard); 0 unknown.
    int32_t Level = 0;
    int32_t Difficulty = 0;
};

}  // namespace Oxlumen::Gaming
