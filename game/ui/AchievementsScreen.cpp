/*
 * Fills the achievements window from a list of views. Show clears the old rows, adds one per
 * achievement, and finds the parts of each row by child name. A part that the row lacks is
 * skipped, so a row template may leave out its icon, lock or bar. While the rows are built the
 * unlocked ones are counted for the summary line.
 */
#include "ui/AchievementsScreen.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "ui/WindowRows.h"

using Oxlumen::Gaming::AchievementView;

namespace {
const engine::Color kGold{1.0f, 0.85f, 0.29f, 1};
const engine::Color kLockedFrame{0.42f, 0.45f, 0.52f, 1};
const engine::Color kLockedIcon{0.30f, 0.32f, 0.38f, 1};
const engine::Color kLockedName{0.70f, 0.72f, 0.78f, 1};

// Null when the row has no such child or the child carries no Image, so callers test the result.
// The child may be a path, as in "Bar/Fill".
engine::Image* ImageOf(engine::GameObject* row, const char* child) {
    engine::Transform* t = row->transform()->Find(child);
    return t ? t->gameObject()->GetComponent<engine::Image>() : nullptr;
}
}  // namespace

// The order of the tests matters: unlocked wins over steps, and steps win over percent. A locked
// incremental achievement at 3 of 10 gives "3 / 10"; one without steps at 66.7 percent gives
// "66%", since the cast cuts the fraction off.
std::string AchievementsScreen::ProgressText(const AchievementView& a) {
    if (a.unlocked) return a.unlockedDate ? "UNLOCKED\n" + WindowRows::Date(*a.unlockedDate) : "UNLOCKED";
    if (a.incremental) return std::to_string(a.currentSteps) + " / " + std::to_string(a.totalSteps);
    return a.percent > 0 ? std::to_string(static_cast<int>(a.percent)) + "%" : "LOCKED";
}

void AchievementsScreen::Show(const std::vector<AchievementView>& achievements) {
    WindowRows::Clear(list.get());
    int unlocked = 0;
    const engine::Canvas* canvas = list ? list->canvas() : nullptr;
    // The wider spacing also serves when there is no list or no canvas to ask.
    const float spacing = canvas && canvas->compact() ? kCompactRowSpacing : kRowSpacing;
    for (size_t i = 0; i < achievements.size(); ++i) {
        const AchievementView& a = achievements[i];
        unlocked += a.unlocked ? 1 : 0;
        engine::GameObject* row = WindowRows::Add(list.get(), "AchievementRow", static_cast<int>(i), spacing);
        if (!row) break;
        row->SetName("Achievement-" + a.id);
        WindowRows::SetText(row, "Name", a.name);
        WindowRows::SetText(row, "Description", a.description);
        WindowRows::SetText(row, "Progress", ProgressText(a));
        if (engine::Text* name = WindowRows::FindText(row, "Name")) name->color = a.unlocked ? engine::Color::White() : kLockedName;
        if (engine::Image* frame = ImageOf(row, "Frame")) frame->color = a.unlocked ? kGold : kLockedFrame;
        if (engine::Image* icon = ImageOf(row, "Icon")) {
            // An icon name that gives no sprite leaves the row's image as it is; the tint below is
            // set either way.
            if (auto sprite = engine::SpriteLibrary::Get(a.icon)) icon->SetSprite(sprite);
            icon->color = a.unlocked ? engine::Color::White() : kLockedIcon;
        }
        if (engine::Image* lock = ImageOf(row, "Lock")) lock->gameObject()->SetActive(!a.unlocked);
        if (engine::Image* fillImage = ImageOf(row, "Bar/Fill")) {
            // Unlocked fills the bar whatever the percent says. Otherwise the percent is held to
            // 0..100 and scaled: 37.5 gives 0.375 and 120 gives 1.
            float f = a.unlocked ? 1.0f : static_cast<float>(std::clamp(a.percent, 0.0, 100.0) / 100.0);
            fillImage->SetFillAmount(f);
            fillImage->color = a.unlocked ? kGold : engine::Color(0.25f, 0.94f, 0.63f, 1);
        }
    }
    if (summary)
        summary->SetText(achievements.empty() ? std::string()
                                              : std::to_string(unlocked) + " OF " + std::to_string(achievements.size()) +
                                                    " UNLOCKED");
    if (emptyText) emptyText->gameObject()->SetActive(achievements.empty());
}

NABBER_COMPONENT(AchievementsScreen, "AchievementsScreen") {
    t.Field("list", &AchievementsScreen::list)
        .Field("summary", &AchievementsScreen::summary)
        .Field("emptyText", &AchievementsScreen::emptyText);
}
