/*
 * Fills the text of a window with the reward just collected and the next one due. Start runs once,
 * takes the settings record from the game data and hands it to Describe, which builds the message
 * from that record and the clock alone. With no text component, game data or record, the text
 * stays as it was.
 */
#include "ui/RewardCollectedText.h"

#include <cstdio>

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/platform/Clock.h"
#include "engine/ui/Graphic.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "progress/SettingsInfo.h"
#include "services/DailyRewardConstants.h"

namespace {
using C = Oxlumen::NabberNed::DailyRewards::Constants;
// Index 0 holds day 1, so a day's coins are at day - 1.
constexpr int32_t kCoins[] = {C::Credit3Coins,  C::Credit6Coins,  C::Credit9Coins, C::Credit12Coins,
                              C::Credit15Coins, C::Credit18Coins, C::Credit21Coins};
constexpr int32_t kDays = static_cast<int32_t>(sizeof(kCoins) / sizeof(kCoins[0]));
}  // namespace

std::string RewardCollectedText::Describe(const SettingsInfo& s) {
    const int32_t day = s.rewardsAccepted;
    // Guards the table below: a count outside 1 to 7 would index past its ends.
    if (day < 1 || day > kDays) return "The coins are in your purse.";
    // The cycle wraps: day 3 gives 3 % 7 + 1 = 4, and day 7 gives 7 % 7 + 1 = 1.
    const int32_t next = day % kDays + 1;
    // Due a day after the collection, in the player's own time.
    const engine::TimeSpan toLocal = engine::Clock::LocalNow() - engine::Clock::UtcNow();
    // With a last reward at 20:30 UTC and a player two hours ahead, this shows 22:30.
    const engine::DateTime due = s.lastRewardedDate + engine::TimeSpan::FromDays(1) + toLocal;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    due.ToParts(y, mo, d, h, mi, sec);
    char at[16];
    std::snprintf(at, sizeof at, "%02d:%02d", h, mi);
    // GCC 12 reports memcpy overlap inside std::string when text is put before
    // a string ("+" + s): a false report of its -Wrestrict, a fault of GCC 12.
    NABBER_GCC_IGNORE_BEGIN("-Wrestrict")
    return "+" + std::to_string(kCoins[day - 1]) + " COINS (DAY " + std::to_string(day) + " OF " + std::to_string(kDays) +
           ") ARE IN YOUR PURSE.\nNEXT: " + std::to_string(kCoins[next - 1]) + " COINS (DAY " + std::to_string(next) +
           "), TOMORROW FROM " + at + ".";
    NABBER_GCC_IGNORE_END
}

void RewardCollectedText::Start() {
    auto* text = GetComponent<engine::Text>();
    const GameData* gd = GameManager::gameData.get();
    if (text && gd && gd->settingsInfo) text->SetText(Describe(*gd->settingsInfo));
}

NABBER_COMPONENT(RewardCollectedText, "RewardCollectedText") {}
