/*
 * Gathers the strings that the analytics code uses as event names and parameter keys, so that
 * senders share one spelling.
 */
#pragma once

namespace Oxlumen::NabberNed::Analytics {

// Event and parameter names of the analytics events.
class Constants {
public:
    static constexpr const char* LevelPrefix = "Level";
    // Serves twice: as the event's name and, inside that event, as the key of the level's name.
    // LevelFailed works the same way.
    static constexpr const char* LevelPassed = "LevelPassed";
    static constexpr const char* LevelFailed = "LevelFailed";
    // Key of the player's count of passed levels, not to be confused with the event name
    // LevelPassed.
    static constexpr const char* PassedLevels = "PassedLevels";
    static constexpr const char* FailedLevels = "FailedLevels";
    static constexpr const char* CoinScore = "CoinScore";
    static constexpr const char* GemScore = "GemScore";
    static constexpr const char* StarScore = "StarScore";
    static constexpr const char* LevelScore = "LevelScore";
    static constexpr const char* DifficultyMode = "DifficultyMode";
    // The value ends in "ID", unlike "RewardId" below.
    static constexpr const char* ProductId = "ProductID";
    static constexpr const char* SuccessPurchase = "SuccessPurchase";
    static constexpr const char* NotEnoughBalance = "NotEnoughBalance";
    static constexpr const char* RewardAccepted = "RewardAccepted";
    static constexpr const char* RewardId = "RewardId";
    static constexpr const char* CoinsRewarded = "CoinsRewarded";
    static constexpr const char* RewardDay = "RewardDay";
    // "RewardDay" is this prefix and the streak day: "Day1" to "Day7".
    static constexpr const char* RewardDayPrefix = "Day";
};

}  // namespace Oxlumen::NabberNed::Analytics
