#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Math.h"

// Compiled-in configuration of the game, with the save-file names that
// GameManager fixes at start-up.
class Globals {
public:
    // Set by GameManager at start-up, from the application version and the data folder.
    static inline std::string SettingsFileName;
    static inline std::string SettingsFilePath;
    static inline std::string SettingsFilePathPlaceholder;
    static inline std::string SettingsVersion;

    static inline bool DebugLogEnabled = true;
    static inline bool SlowDownFlyingPlatform = false;
    static inline bool ForceKeyboardInput = false;
    static inline bool SkipAds = false;
    static inline engine::Color UnselectedButtonColor{0.35f, 0.35f, 0.35f, 1.0f};
    static inline engine::Color SelectedButtonColor{1.0f, 1.0f, 1.0f, 1.0f};
    static inline std::string SavedGameDescription = "Saved game at {0}";
    static inline bool SaveProgressInCloud = false;
    // Adverts shown and ended since the last non-skippable one.
    static inline int32_t LevelRetries = 0;
    // Failed levels since the last advert.
    static inline int32_t RetriesWithoutAds = 0;

    static constexpr float DifficultyLevelEasy = 1.0f;
    static constexpr float DifficultyLevelNormal = 2.0f;
    static constexpr float DifficultyLevelHard = 3.0f;
    static constexpr float TutorialDifficulyLevel = -3.0f;
    static constexpr float DebuggingDifficulyLevel = -7.0f;
    static constexpr const char* LoadingText = "NABBER NED IS CHECKING\r\nOUT HIS NEXT TARGET.\r\nPLEASE WAIT...";
    static constexpr const char* LootItemsName = "LootItems";
    static constexpr const char* ConnectToGoogleGamePlay = "CONNECT TO GOOGLE PLAY";
    static constexpr const char* ConnectToAppleGameCenter = "CONNECT TO GAME CENTER";
    static constexpr const char* ConnectToGoogleGamePlayRequired = "THE SELECTED ACTION REQUIRES\r\nGOOGLE PLAY!";
    static constexpr const char* ConnectToAppleGameCenterRequired = "THE SELECTED ACTION REQUIRES\r\nGAME CENTER!";
    // The desktop game signs in to its own services, so its notice names them.
    static constexpr const char* ConnectToGameServicesRequired = "THE SELECTED ACTION REQUIRES\r\nGAME SERVICES!";
    static constexpr int32_t MaximumNonSkippableAds = 5;
    static constexpr int32_t RetriesAllowedWithNoAds = 3;
    // The advert service's game identifiers; per-deployment values.
    static constexpr const char* AdsAndroidGameId = "nabberned-android";
    static constexpr const char* AdsAppleGameId = "nabberned-ios";
    static constexpr const char* AdsSkippableVideoId = "skippableVideo";
    static constexpr const char* AdsNonSkippableVideoId = "rewardedVideo";
    // Step totals for an achievement builder that reports percentages.
    static constexpr int32_t Achievements10Steps = 10;
    static constexpr int32_t Achievements25Steps = 25;
    static constexpr int32_t Achievements50Steps = 50;
    static constexpr int32_t Achievements75Steps = 75;
    static constexpr int32_t Achievements100Steps = 100;

    // The advert game identifier of the platform the game runs on.
    static std::string AdsGameId();
};

namespace Oxlumen {

// The internet reachability probe.
class Globals {
public:
    // An always-reachable web address; a setting so a deployment can change it.
    static inline std::string ReliableInternetIpAddress = "http://connectivitycheck.gstatic.com/generate_204";
    // A positive probe result is reused for this many minutes.
    static constexpr int32_t InternetCacheExpirationMinutes = 5;
};

}  // namespace Oxlumen
