#pragma once
// The most a level can give: the server plans the level's building with the
// game's own generator and adds up what its pick-ups are worth.
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace server {

inline constexpr int kHighestLevel = 1000;

class ScoreCap {
public:
    // difficulty 1 Easy, 2 Normal, 3 Hard; none when the level does not exist
    // or its building cannot be planned. Thread-safe; each level is planned once.
    std::optional<int64_t> MaxScore(int level, int difficulty);
    // The most a player's total can be: the game posts the sum of its best
    // scores of levels 1..level, so the cap is the sum of theirs. None when
    // one of them cannot be planned. Each sum is kept.
    std::optional<int64_t> MaxTotal(int level, int difficulty);

private:
    std::optional<int64_t> Plan(int level, int difficulty);  // with mutex_ held

    std::mutex mutex_;  // the planner's caches are not shared between threads
    std::map<std::pair<int, int>, std::optional<int64_t>> known_;
    std::array<std::vector<int64_t>, 3> totals_;  // per difficulty: [k - 1] the sum over levels 1..k
};

}  // namespace server
