#pragma once
#include <cstdint>
#include <vector>

// What one generation run of a building needs: its floor count and the items
// the spawn points may still create, per CollectibleTypes value.
class LevelParameters {
public:
    bool litLevel = false;
    int32_t numFloors = 0;
    std::vector<int32_t> genCount;

    LevelParameters(bool litLevel, int32_t numFloors);
};
