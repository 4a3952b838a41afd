#pragma once
// The most a level can give: the server plans the level's building with the
// game's own generator and adds up what its pick-ups are worth.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace server {

inline constexpr int kHighestLevel = 1000;

class ScoreCap {
public:
    // difficulty 1 Easy, 2 Normal, 3 Hard; none when the level does not exist
    // or its building cannot be planned. Thread-safe; each level is planned once.
    std::optional<int64_t> MaxScore(int level, int difficulty);

private:
    std::mutex mutex_;  // the planner's caches are not shared between threads
    std::map<std::pair<int, int>, std::optional<int64_t>> known_;
};

}  // namespace server
