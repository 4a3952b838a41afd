/*
 * Turns game state and call arguments into named events and passes each to one replaceable
 * service. The two level events share a helper that reads the live game data, so levelInfo and
 * settingsInfo must be set when they are sent. Purchase and reward events use only their
 * arguments.
 */
#include "services/AnalyticsManager.h"

#include <cstdio>

#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "level/LevelInfo.h"
#include "progress/SettingsInfo.h"
#include "services/AnalyticsConstants.h"
#include "services/LocalAnalyticsService.h"

namespace Oxlumen::NabberNed::Analytics {

namespace {

// A function-local static is built on first use, so it does not depend on the start-up order of
// other files.
std::shared_ptr<IAnalyticsService>& ServiceSlot() {
    static std::shared_ptr<IAnalyticsService> service = std::make_shared<LocalAnalyticsService>();
    return service;
}

std::string ModeName(::DifficultyMode mode) {
    switch (mode) {
        case ::DifficultyMode::Easy: return "Easy";
        case ::DifficultyMode::Normal: return "Normal";
        case ::DifficultyMode::Hard: return "Hard";
    }
    // A value outside the three modes is sent as its number, so 7 becomes "7".
    return std::to_string(static_cast<int32_t>(mode));
}

// The level's values both level events carry; count names the counter and its value.
void SendLevelEvent(const char* name, const char* countName, bool passed) {
    GameData& gd = GameManager::EnsureGameData();
    const LevelInfo& level = *gd.levelInfo;
    const SettingsInfo& settings = *gd.settingsInfo;
    // Entries 1, 2 and 3 are the coin, gem and star scores; an entry the list does not have counts
    // as 0.
    auto score = [&level](int i) { return i < static_cast<int>(level.levelScores.size()) ? level.levelScores[i] : 0; };
    EventParameters p;
    // The event's name is also the key here: "LevelPassed" carries "Level007" for level 7.
    p[name] = AnalyticsManager::LevelName(gd.levelNumber);
    p[Constants::CoinScore] = score(1);
    p[Constants::GemScore] = score(2);
    p[Constants::StarScore] = score(3);
    p[Constants::LevelScore] = level.levelScore();
    p[Constants::DifficultyMode] = ModeName(settings.difficultyMode);
    p[countName] = passed ? settings.GetLevelsPassed() : settings.GetLevelsFailed();
    AnalyticsManager::Service().CustomEvent(name, p);
}

}  // namespace

std::string AnalyticsManager::LevelName(int32_t levelNumber) {
    char buf[32];
    // Three digits are a minimum width, so 1234 gives "Level1234" uncut.
    std::snprintf(buf, sizeof buf, "%s%03d", Constants::LevelPrefix, static_cast<int>(levelNumber));
    return buf;
}

void AnalyticsManager::SetService(std::shared_ptr<IAnalyticsService> service) {
    ServiceSlot() = service ? std::move(service) : std::make_shared<LocalAnalyticsService>();
}

// The reference holds only until SetService replaces the slot, so fetch it anew for each event.
IAnalyticsService& AnalyticsManager::Service() { return *ServiceSlot(); }

void AnalyticsManager::SendLevelPassedData() { SendLevelEvent(Constants::LevelPassed, Constants::PassedLevels, true); }

void AnalyticsManager::SendLevelFailedData() { SendLevelEvent(Constants::LevelFailed, Constants::FailedLevels, false); }

void AnalyticsManager::SendSuccessPurchaseData(const std::string& productId) {
    Service().CustomEvent(Constants::SuccessPurchase, {{Constants::ProductId, productId}});
}

void AnalyticsManager::SendNotEnoughBalanceData(const std::string& productId) {
    Service().CustomEvent(Constants::NotEnoughBalance, {{Constants::ProductId, productId}});
}

// Coins go out as a number but the day as text: day 3 is sent as "Day3".
void AnalyticsManager::SendRewardAcceptData(const std::string& rewardId, int32_t coins, int32_t day) {
    Service().CustomEvent(Constants::RewardAccepted,
                          {{Constants::RewardId, rewardId},
                           {Constants::CoinsRewarded, coins},
                           {Constants::RewardDay, std::string(Constants::RewardDayPrefix) + std::to_string(day)}});
}

}  // namespace Oxlumen::NabberNed::Analytics
