/*
 * Compares what was collected in a level with what was placed in it and returns the achievements
 * earned, as a fresh list built on each call. Nothing is sent from here and the level is only
 * read; the caller gets the entries with their type, progress and report flag.
 */
#include "services/AchievementManagerGoogle.h"

#include <memory>

#include "foundation/Enumerations.h"
#include "level/LevelInfo.h"

namespace Oxlumen::Gaming {

namespace {
// A counter of the level; 0 before the level was prepared.
int32_t At(const CountArray& counts, int32_t index) {
    // The size is cast to signed so that a negative index is compared correctly. With 5 counters,
    // index 4 is read, while 5 and -1 give 0.
    return index >= 0 && index < static_cast<int32_t>(counts.size()) ? counts[index] : 0;
}
}  // namespace

AchievementList AchievementManagerGoogle::GetAchivements(const LevelInfo& levelInfo) {
    AchievementList list;
    auto add = [&list](const std::string& id, AchievementType type, double progress, bool reportProgress) {
        auto a = std::make_shared<Achievement>();
        a->Id = id;
        a->Type = type;
        a->Progress = progress;
        a->ReportProgress = reportProgress;
        list.push_back(std::move(a));
    };
    // The two arrays are indexed by different enumerations, so one item may sit at different
    // positions in them.
    const auto& collected = levelInfo.collectibleCount;
    const auto& placed = levelInfo.gameEntities;
    if (At(collected, ToInt(CollectibleTypes::Gem)) == At(placed, ToInt(GameEntities::Gem)))
        add(Achievements::achievement_jewel_appraiser_i, AchievementType::Standard, 100, true);
    if (At(collected, ToInt(CollectibleTypes::Coin)) >= 100)
        add(Achievements::achievement_midas_touch_i, AchievementType::Standard, 100, true);
    // For incremental entries progress is a number of steps: three potions collected give 3, not a
    // percentage.
    if (int32_t n = At(collected, ToInt(CollectibleTypes::AdrenalinePotion)); n > 0)
        add(Achievements::achievement_java_junkie_i, AchievementType::Incremental, n, false);
    if (int32_t n = At(collected, ToInt(CollectibleTypes::InvisPotion)); n > 0)
        add(Achievements::achievement_cloaking_guru_i, AchievementType::Incremental, n, false);
    if (int32_t n = At(collected, ToInt(CollectibleTypes::Clock)); n > 0)
        add(Achievements::achievement_time_shifter_i, AchievementType::Incremental, n, false);
    if (At(placed, ToInt(GameEntities::Star)) == At(collected, ToInt(CollectibleTypes::Star)))
        for (const std::string* tier : {&Achievements::achievement_rockstar_i, &Achievements::achievement_rockstar_ii,
                                        &Achievements::achievement_rockstar_iii, &Achievements::achievement_rockstar_iv})
            add(*tier, AchievementType::Incremental, 1, false);
    return list;
}

}  // namespace Oxlumen::Gaming
