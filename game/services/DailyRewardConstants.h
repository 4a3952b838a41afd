/*
 * Supplies the reward ids, coin amounts and streak length from which DailyRewardManager.cpp builds
 * its table; the amounts rise by three a day, so day 4 pays 12 coins and a full streak pays 84.
 */
#pragma once
#include <cstdint>

namespace Oxlumen::NabberNed::DailyRewards {

// The seven days of the daily-reward streak.
class Constants {
public:
    static constexpr const char* RewardId3Coins = "com.oxlumen.3coins";
    static constexpr const char* RewardId6Coins = "com.oxlumen.6coins";
    static constexpr const char* RewardId9Coins = "com.oxlumen.9coins";
    static constexpr const char* RewardId12Coins = "com.oxlumen.12coins";
    static constexpr const char* RewardId15Coins = "com.oxlumen.15coins";
    static constexpr const char* RewardId18Coins = "com.oxlumen.18coins";
    static constexpr const char* RewardId21Coins = "com.oxlumen.21coins";
    static constexpr int32_t Credit3Coins = 3;
    static constexpr int32_t Credit6Coins = 6;
    static constexpr int32_t Credit9Coins = 9;
    static constexpr int32_t Credit12Coins = 12;
    static constexpr int32_t Credit15Coins = 15;
    static constexpr int32_t Credit18Coins = 18;
    static constexpr int32_t Credit21Coins = 21;
    // Must equal DailyRewardManager::kDays, the size of the reward table: DueDay offers no reward
    // once this many are accepted.
    static constexpr int32_t MaxRewardDays = 7;
    static constexpr int32_t MinRewardDays = 1;
};

}  // namespace Oxlumen::NabberNed::DailyRewards
