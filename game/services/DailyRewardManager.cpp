/*
 * Runs the daily-reward window: settles on opening whether the streak goes on, shows the taken
 * days and the one due, and credits that one. The state lives in the live settings record, where
 * rewardsAccepted counts the days taken and lastRewardedDate holds the time of the last one;
 * screen_ is only a picture of it. A button press enters at AcceptReward, which checks the day
 * against DueDay before ProcessReward pays, saves and announces it. Whatever changes the record
 * must be followed by UpdateScreen, or the window shows old values.
 */
#include "services/DailyRewardManager.h"

#include <algorithm>
#include <cstdint>

#include "audio/SoundManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "progress/SettingsInfo.h"
#include "services/AnalyticsManager.h"
#include "services/DailyRewardConstants.h"
#include "services/RewardClock.h"
#include "ui/SaveNotices.h"
#include "ui/WindowManager.h"

namespace Oxlumen::NabberNed::DailyRewards {

namespace {

// One day's reward: the id its button sends and the coins it pays.
struct Reward {
    const char* id;
    int32_t coins;
};
// In day order: index i is day i + 1. Buttons() and CheckMarks() must list their controls in the
// same order, since one index serves all three.
constexpr Reward kRewards[DailyRewardManager::kDays] = {
    {Constants::RewardId3Coins, Constants::Credit3Coins},   {Constants::RewardId6Coins, Constants::Credit6Coins},
    {Constants::RewardId9Coins, Constants::Credit9Coins},   {Constants::RewardId12Coins, Constants::Credit12Coins},
    {Constants::RewardId15Coins, Constants::Credit15Coins}, {Constants::RewardId18Coins, Constants::Credit18Coins},
    {Constants::RewardId21Coins, Constants::Credit21Coins},
};

// Looked up afresh by each method rather than kept, because loading a save can put another record
// in place.
SettingsInfo& Record() { return *GameManager::EnsureGameData().settingsInfo; }

// A layout may lack the control, so null is passed over.
template <class T>
void Show(T* control, bool on) {
    if (control) control->gameObject()->SetActive(on);
}

}  // namespace

void DailyRewardManager::Awake() {
    // Decided on the clock known now; a fresh answer serves the next opening.
    RewardClock::Refresh();
    SettingsInfo& s = Record();
    double days = s.DaysSinceLastRewardAccepted();
    // More than one day's gap breaks the streak. A gap of exactly 1 keeps it, unless the last day
    // was already taken: then the run is complete and starts again at day 1. With 3 accepted and a
    // gap of 1, nothing is reset and day 4 can fall due.
    if (days > 1 || (days == 1 && s.rewardsAccepted == Constants::MaxRewardDays)) ResetRewards();
    UpdateScreen();
}

// Changes the record in memory only; the new streak reaches the disk with the next save, such as
// the one in ProcessReward.
void DailyRewardManager::ResetRewards() {
    SettingsInfo& s = Record();
    s.lastRewardedDate = engine::DateTime::MinValue();
    s.rewardsAccepted = 0;
}

// Gives the day after the last one taken: with rewardsAccepted at 2, day 3. A reward already taken
// today, or a count below 0 or at the maximum, gives 0, which matches no button because days start
// at 1.
int32_t DailyRewardManager::DueDay() {
    const SettingsInfo& s = Record();
    if (s.HasRewardBeenAcceptedToday()) return 0;
    if (s.rewardsAccepted < 0 || s.rewardsAccepted >= Constants::MaxRewardDays) return 0;
    return s.rewardsAccepted + 1;
}

// Finds the day from the id's place in kRewards. An unknown id matches nothing, so the screen is
// only redrawn.
void DailyRewardManager::AcceptReward(const std::string& rewardId) {
    for (int i = 0; i < kDays; ++i) {
        if (rewardId != kRewards[i].id) continue;
        // Only the reward due now, once in 24 hours: a second press or a stale
        // binding never credits twice.
        if (DueDay() == i + 1)
            ProcessReward(rewardId, kRewards[i].coins, i + 1);
        else
            engine::Log::Info("ProcessReward: REFUSED. Reward: '" + rewardId + "' is not due now");
        break;
    }
    UpdateScreen();
}

// Does not ask DueDay itself; AcceptReward has done so before calling.
void DailyRewardManager::ProcessReward(const std::string& rewardId, int32_t coins, int32_t day) {
    engine::Log::Info("ProcessReward: PASS. Reward: '" + rewardId + "'");
    SettingsInfo& s = Record();
    // Held at the top like every other total: a full purse does not wrap.
    s.coinBalance = static_cast<int32_t>(std::clamp<int64_t>(int64_t{s.coinBalance} + coins, INT32_MIN, INT32_MAX));
    // Balance, count and date all change before the save, so one write holds the whole reward.
    // From here on DueDay works with the new count.
    s.rewardsAccepted += 1;
    s.lastRewardedDate = RewardClock::UtcNow();
    const bool saved = s.SaveSettings();
    if (GameManager::soundManager) GameManager::soundManager->PlayAudioClip(AudioType::RewardAccepted);
    MsgBus::MessageBus::Instance().Publish(MSG_RewardAccepted{});
    // "Collected" only once it is on disk.
    if (saved)
        WindowManager::OpenWindow(WindowType::DailyRewardAcceptedWindow, -1, "DailyRewardAcceptedWindow");
    else
        SaveNotices::ShowUnsaved("REWARD NOT SAVED", "The coins are in your purse, but they could not be saved");
    Analytics::AnalyticsManager::SendRewardAcceptData(rewardId, coins, day);
    UpdateScreen();
}

// Fills screen_ first and the controls second, so screen() is right even when the layout has no
// controls.
void DailyRewardManager::UpdateScreen() {
    screen_.coinsAvailable = std::to_string(Record().coinBalance);
    if (coinsAvailable) coinsAvailable->SetText(screen_.coinsAvailable);
    UpdateAcceptButtons();
    UpdateCheckMarkImages();
}

// At most one button shows, as due equals i + 1 for a single i; a due of 0 hides them all.
void DailyRewardManager::UpdateAcceptButtons() {
    int32_t due = DueDay();
    auto buttons = Buttons();
    for (int i = 0; i < kDays; ++i) {
        screen_.acceptButtons[i] = due == i + 1;
        Show(buttons[i], screen_.acceptButtons[i]);
    }
}

// The first rewardsAccepted marks show: a count of 3 ticks indices 0 to 2, which are days 1 to 3.
void DailyRewardManager::UpdateCheckMarkImages() {
    int32_t accepted = Record().rewardsAccepted;
    auto marks = CheckMarks();
    for (int i = 0; i < kDays; ++i) {
        screen_.checkMarks[i] = i < accepted;
        Show(marks[i], screen_.checkMarks[i]);
    }
}

std::array<engine::Button*, DailyRewardManager::kDays> DailyRewardManager::Buttons() const {
    return {reward3Coins.get(), reward6Coins.get(), reward9Coins.get(), reward12Coins.get(),
            reward15Coins.get(), reward18Coins.get(), reward21Coins.get()};
}

std::array<engine::Image*, DailyRewardManager::kDays> DailyRewardManager::CheckMarks() const {
    return {reward3CoinsCheckMark.get(), reward6CoinsCheckMark.get(), reward9CoinsCheckMark.get(),
            reward12CoinsCheckMark.get(), reward15CoinsCheckMark.get(), reward18CoinsCheckMark.get(),
            reward21CoinsCheckMark.get()};
}

}  // namespace Oxlumen::NabberNed::DailyRewards

using Oxlumen::NabberNed::DailyRewards::DailyRewardManager;
// Ties the names on the left to the members and to the accept action, so renaming a string here
// also means changing the layouts that use it.
NABBER_COMPONENT(DailyRewardManager, "DailyRewardManager") {
    t.Field("coinsAvailable", &DailyRewardManager::coinsAvailable)
        .Field("reward3Coins", &DailyRewardManager::reward3Coins)
        .Field("reward6Coins", &DailyRewardManager::reward6Coins)
        .Field("reward9Coins", &DailyRewardManager::reward9Coins)
        .Field("reward12Coins", &DailyRewardManager::reward12Coins)
        .Field("reward15Coins", &DailyRewardManager::reward15Coins)
        .Field("reward18Coins", &DailyRewardManager::reward18Coins)
        .Field("reward21Coins", &DailyRewardManager::reward21Coins)
        .Field("reward3CoinsCheckMark", &DailyRewardManager::reward3CoinsCheckMark)
        .Field("reward6CoinsCheckMark", &DailyRewardManager::reward6CoinsCheckMark)
        .Field("reward9CoinsCheckMark", &DailyRewardManager::reward9CoinsCheckMark)
        .Field("reward12CoinsCheckMark", &DailyRewardManager::reward12CoinsCheckMark)
        .Field("reward15CoinsCheckMark", &DailyRewardManager::reward15CoinsCheckMark)
        .Field("reward18CoinsCheckMark", &DailyRewardManager::reward18CoinsCheckMark)
        .Field("reward21CoinsCheckMark", &DailyRewardManager::reward21CoinsCheckMark)
        .Action("AcceptReward", &DailyRewardManager::AcceptReward);
}
