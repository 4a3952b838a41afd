#pragma once
// The race after the loot, worked out from the floor files: the hero's
// fastest way down the generated building (running and falling only, no
// items; guards and hazards at what they cost him) against the flying
// platforms' descent. Used by --check-floors.
#include <string>
#include <vector>

#include "level/BuildingPlan.h"

namespace level {

struct RaceResult {
    int level = 0;
    float difficulty = 2;
    int floors = 0;
    float platformSpeed = 0;  // units a second; 0 or less: they never come down
    float heroSeconds = 0;    // from taking the loot to the finish, the fastest way
    float platformSeconds = 0;  // the platforms' bottom from the roof to the finish's height
    float margin = 0;         // least lead over the platforms on any floor of that way, seconds
    bool winnable = false;    // a way down that the platforms never reach
};

class RaceCheck {
public:
    // The hero's run speed and fall, from his movement defaults.
    RaceCheck();
    RaceResult Run(const LevelSetup& setup, const BuildingPlan& plan) const;
    RaceResult Run(int level, float difficulty) const;

    // What a guard or hazard of this class costs the hero who passes it, in seconds.
    float PassingCost(const std::string& className) const;

    // Levels winnable without items, which a design change must keep: as far
    // as the designs and the platforms' speeds carry now (the table shows
    // where items become necessary).
    static constexpr int kEasyPromisedUpTo = 14;
    static constexpr int kNormalPromisedUpTo = 7;

    float runSpeed = 10;
    float fallSeconds = 0;  // one floor (5 units) down
};

// The table --check-floors prints: per level 1..100 the three difficulties;
// problems (rule "race") where a promise breaks.
std::string RaceTable(std::vector<std::string>& problems);

}  // namespace level
