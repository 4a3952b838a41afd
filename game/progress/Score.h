#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/Clock.h"

// The result of one level in one difficulty. Stored in the save file with its
// members in this order.
class Score {
public:
    int32_t Building = 0;
    int32_t Level = 0;
    int32_t Value = 0;       // best level score
    int32_t Stars = 0;       // best star count, 0 to 3
    engine::DateTime ObtainedDate = engine::DateTime::MinValue();
    int32_t LevelsPassed = 0;
    int32_t LevelsFailed = 0;
    bool LevelPassed = false;
};

// Score lists hold shared entries: a lookup hands out the entry itself, and
// changes through it reach the record.
using ScoreList = std::vector<std::shared_ptr<Score>>;
