#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "services/IAnalyticsService.h"

namespace Oxlumen::NabberNed::Analytics {

// Builds the game's analytics events from the live state and hands them to
// the service (by default the local one).
class AnalyticsManager {
public:
    static void SendLevelPassedData();
    static void SendLevelFailedData();
    // productId: the shop item in the cart.
    static void SendSuccessPurchaseData(const std::string& productId);
    static void SendNotEnoughBalanceData(const std::string& productId);
    static void SendRewardAcceptData(const std::string& rewardId, int32_t coins, int32_t day);

    // "Level007" for level 7.
    static std::string LevelName(int32_t levelNumber);

    // Installs the service (null: a new local one).
    static void SetService(std::shared_ptr<IAnalyticsService> service);
    static IAnalyticsService& Service();
};

}  // namespace Oxlumen::NabberNed::Analytics
