/*
 * Works out the highest score a level can yield by planning its building and adding up coins,
 * gems, items and stars. MaxScore answers for one level, MaxTotal for levels 1 up to the given
 * one; both check the ranges, take the mutex and call Plan, which remembers its results in known_.
 */
#include "ScoreCap.h"

#include <algorithm>
#include <string>

#include "engine/core/Resources.h"
#include "level/BuildingPlan.h"
#include "level/FloorFile.h"

namespace server {
namespace {

// The score an item template gives when taken (its collectible's "value").
int64_t ItemValue(const std::string& path) {
    // -1 means the value is unknown, which is different from an item worth 0.
    auto t = engine::Resources::Load(path);
    if (!t) return -1;
    for (auto& c : t->root["components"].items())
        if (c.has("value") && c["value"].isNumber()) return static_cast<int64_t>(c["value"].asNumber());
    return -1;
}

}  // namespace

std::optional<int64_t> ScoreCap::MaxScore(int level, int difficulty) {
    if (level < 1 || level > kHighestLevel || difficulty < 1 || difficulty > 3) return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    return Plan(level, difficulty);
}

std::optional<int64_t> ScoreCap::MaxTotal(int level, int difficulty) {
    if (level < 1 || level > kHighestLevel || difficulty < 1 || difficulty > 3) return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<int64_t>& sums = totals_[difficulty - 1];
    // Extends the running sums only as far as needed: after a question about level 3, one about
    // level 5 plans levels 4 and 5. If a level has no cap, the sums before it stay valid.
    while (static_cast<int>(sums.size()) < level) {
        const auto cap = Plan(static_cast<int>(sums.size()) + 1, difficulty);
        if (!cap) return std::nullopt;
        sums.push_back((sums.empty() ? 0 : sums.back()) + *cap);
    }
    return sums[level - 1];
}

// Does not lock, because both callers already hold the mutex and it is not recursive.
std::optional<int64_t> ScoreCap::Plan(int level, int difficulty) {
    const auto key = std::make_pair(level, difficulty);
    if (auto it = known_.find(key); it != known_.end()) return it->second;

    std::optional<int64_t> result;
    const level::LevelSetup setup = level::LevelSetup::For(level, static_cast<float>(difficulty), false);
    const level::BuildingPlan plan = level::PlanBuilding(setup, 1000000);
    const int64_t coin = ItemValue("Items/Coin"), gem = ItemValue("Items/Gem"), star = ItemValue("Items/Star");
    if (plan.ok && coin >= 0 && gem >= 0 && star >= 0) {
        int64_t sum = 0;
        bool known = true;
        for (const auto& f : plan.floors) {
            for (const auto& p : f.floor->pickups)
                if (p.kind == level::PickupKind::Coin) sum += coin;
                else if (p.kind == level::PickupKind::Gem) sum += gem;
            for (int item : f.items) {
                const char* path = level::ItemTemplatePath(item);
                const int64_t v = path ? ItemValue(path) : -1;
                // One item of unknown value voids the whole result, as a cap that left it out
                // would be too low.
                if (v < 0) known = false;
                sum += std::max<int64_t>(v, 0);
            }
        }
        // Three of the building's stars are switched on.
        sum += star * std::min(plan.starObjects, 3);
        if (known) result = sum;
    }
    // Failures are remembered too, so a level that cannot be planned is not tried again.
    known_[key] = result;
    return result;
}

}  // namespace server
