#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "services/GameServicesScreens.h"

// Content of the achievements window: one row per achievement with its icon
// in a gold medal when unlocked, greyed under a padlock while locked, and a
// progress bar with the steps or the date it was unlocked.
class AchievementsScreen : public engine::Component {
public:
    static constexpr float kRowSpacing = 56;
    // On a compact canvas (a phone held sideways) every row still fits.
    static constexpr float kCompactRowSpacing = 46;
    engine::Ref<engine::UIRect> list;
    engine::Ref<engine::Text> summary;
    engine::Ref<engine::Text> emptyText;

    void Show(const std::vector<Oxlumen::Gaming::AchievementView>& achievements);
    // The text of a row's progress column.
    static std::string ProgressText(const Oxlumen::Gaming::AchievementView& a);
};
