#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"

namespace Oxlumen::NabberNed::DailyRewards {

// The daily-reward window's component: decides on opening whether the streak
// goes on, shows the collected days and the one reward due now, and credits it.
class DailyRewardManager : public engine::Component {
public:
    static constexpr int kDays = 7;

    // Set with the window's layout; each may be missing.
    engine::Ref<engine::Text> coinsAvailable;
    engine::Ref<engine::Button> reward3Coins, reward6Coins, reward9Coins, reward12Coins, reward15Coins, reward18Coins,
        reward21Coins;
    engine::Ref<engine::Image> reward3CoinsCheckMark, reward6CoinsCheckMark, reward9CoinsCheckMark,
        reward12CoinsCheckMark, reward15CoinsCheckMark, reward18CoinsCheckMark, reward21CoinsCheckMark;

    // What the window shows, also without its layout.
    struct Screen {
        std::string coinsAvailable;
        std::array<bool, kDays> acceptButtons{};
        std::array<bool, kDays> checkMarks{};
    };

    void Awake() override;

    // An accept button: credits the reward when it is the one due now.
    void AcceptReward(const std::string& rewardId);
    void ProcessReward(const std::string& rewardId, int32_t coins, int32_t day);
    // Starts the streak again (lastRewardedDate the minimum, nothing accepted); not saved by itself.
    static void ResetRewards();
    void UpdateScreen();
    void UpdateAcceptButtons();
    void UpdateCheckMarkImages();

    const Screen& screen() const { return screen_; }
    // The day whose reward can be taken now (1..7), or 0 when none.
    static int32_t DueDay();

private:
    std::array<engine::Button*, kDays> Buttons() const;
    std::array<engine::Image*, kDays> CheckMarks() const;
    Screen screen_;
};

}  // namespace Oxlumen::NabberNed::DailyRewards
