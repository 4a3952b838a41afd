#pragma once
#include <cstdint>

namespace engine {

// The game's seeded generator (SplitMix64). Its own mapping to ranges, so a
// seed gives the same sequence on every device and standard library.
class Random {
public:
    explicit Random(int seed = 0) { Reseed(seed); }
    void Reseed(int seed) { state_ = static_cast<uint64_t>(static_cast<int64_t>(seed)) ^ 0x4E616262657221ULL; }

    uint64_t NextU64() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform over [low, high); low when the range is empty.
    int NextInt(int low, int high) {
        if (high <= low) return low;
        uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(high) - low);
        uint64_t r = ((NextU64() >> 32) * range) >> 32;
        return static_cast<int>(low + static_cast<int64_t>(r));
    }
    // Uniform over [0, 1).
    double NextDouble() { return static_cast<double>(NextU64() >> 11) * (1.0 / 9007199254740992.0); }

private:
    uint64_t state_ = 0;
};

}  // namespace engine
