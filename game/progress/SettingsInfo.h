#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Clock.h"
#include "foundation/Enumerations.h"
#include "progress/Achievement.h"
#include "progress/InventoryItem.h"
#include "progress/Score.h"

// The player's progress and preferences: one live record, reached as
// GameManager::gameData->settingsInfo. The fields are declared in the order
// the save file holds them (difficultyLevel is not stored).
class SettingsInfo {
public:
    static constexpr int kInventorySize = 10;  // one entry per CollectibleTypes value 0..9

    float difficultyLevel = 2.0f;
    DifficultyMode difficultyMode = DifficultyMode::Normal;
    engine::DateTime lastDateSaved;
    std::string settingsVersion;
    int32_t lastLevelPassed = 0;
    bool playMusic = true;
    bool playSoundEffects = true;
    float musicVolume = 1.0f;
    float soundEffectsVolume = 1.0f;
    ScoreList easyScores;
    ScoreList normalScores;
    ScoreList hardScores;
    bool showTutorial = true;
    std::string DeviceId;
    ControlsType controlsType = ControlsType::JumpOnBoth;
    bool optedInGameServices = false;  // kept in the file only
    engine::TimeSpan totalTimePlayed;
    bool showAds = true;
    int32_t coinBalance = 0;
    std::array<InventoryItem, kInventorySize> inventory{};
    bool inventoryNeedsSaving = false;
    engine::DateTime lastRewardedDate = engine::DateTime::MinValue();
    int32_t rewardsAccepted = 0;
    AchievementList achievements;
    // Not stored: the mode the save file keeps while a run plays in another
    // (nabber --level N --difficulty MODE).
    std::optional<DifficultyMode> savedDifficultyMode;

    // A fresh record: the defaults above, the device identifier, now as the
    // save time and the application version. When no save file of this
    // version exists yet, the game-services opt-in is cleared.
    SettingsInfo();

    // A record with every field at its zero value (0, false, empty, minimum
    // date), for a reader that fills it from a stored file: no defaults, no
    // device identifier, no file check.
    struct ZeroInit {};
    explicit SettingsInfo(ZeroInit);

    // ---- properties ----
    // Whole days since the last accepted daily reward, truncated toward zero.
    double DaysSinceLastRewardAccepted() const;
    // Less than 24 hours since the last acceptance (not a calendar-day test),
    // or an acceptance in the future.
    bool HasRewardBeenAcceptedToday() const;
    // Opt-in to the platform game services, kept in the preferences under
    // "OptedInGameServices" so it survives replacement of the record.
    bool optedInGameServicesCloud() const;
    void set_optedInGameServicesCloud(bool value);
    // Whether the last cloud upload succeeded. Reading it logs the stored
    // value but yields false: no load path takes the record from the cloud.
    bool savedInGameServicesCloud() const;
    void set_savedInGameServicesCloud(bool value);

    // ---- difficulty and leaderboard ----
    void SetDifficultyLevel();
    std::string GetLeaderBoardId() const;

    // ---- scores of the current level (GameData's building and level, the
    // live LevelInfo's stars and score) in the list of the current difficulty ----
    void SetScoreValue();
    std::shared_ptr<Score> GetNewScore();
    std::shared_ptr<Score> GetPreviousScore() const;
    std::shared_ptr<Score> GetScoreByLevel(int32_t levelNumber) const;
    int32_t GetTotalLevelsPassed() const;
    int32_t GetTotalScore() const;
    void IncrementLevelsPassed();
    void IncrementLevelsFailed();
    int32_t GetLevelsPassed() const;
    int32_t GetLevelsFailed() const;
    int32_t GetLevelsPassed(const ScoreList& scores) const;

    // The list of the current difficulty; null for a mode outside Easy..Hard.
    ScoreList* CurrentScores();
    const ScoreList* CurrentScores() const;

    // ---- item stock, indexed by the kind's value (0..9; others yield false) ----
    bool IsInStock(CollectibleTypes itemSlotType) const;
    bool IsInActiveCount(CollectibleTypes itemSlotType, int32_t adjustment);
    // Returns unused items to stock and saves, when the flag says so.
    void UpdateInventoryIfNeeded();

    // Marks every entry with a score above 0 as passed (migration repair).
    void UpdateLevelsPassedVariable(ScoreList& scores);
    // Development: replaces all progress with 100 passed levels per difficulty.
    static void EnableAllLevels(SettingsInfo& settingsInfo);

    // ---- the save file (progress/SettingsInfoFile.cpp) ----
    // Loads the stored record over this fresh one; may install another record
    // as GameManager::gameData->settingsInfo, so callers hold a reference to
    // this record for the duration of the call.
    void LoadSettings();
    // True when the record is now on disk (or handed to the cloud). A failure
    // is logged and kept for the player's notice (progress/SaveState.h).
    bool SaveSettings();
    static std::vector<uint8_t> ToByteArray(const SettingsInfo& settingsInfo);
    static std::shared_ptr<SettingsInfo> FromByteArray(const std::vector<uint8_t>& array);

private:
    void SetScore(ScoreList& scores);
    std::shared_ptr<Score> AddScore(ScoreList& scores);
    std::shared_ptr<Score> FindScore(const ScoreList& scores, int32_t buildingNumber, int32_t levelNumber) const;
    int32_t GetTotalLevelPassed(const ScoreList& scores, int32_t buildingNumber) const;
    int32_t SumScores(const ScoreList& scores, int32_t buildingNumber) const;
    int32_t GetLevelsFailed(const ScoreList& scores) const;
    void IncrementLevelPassed(ScoreList& scores);
    void IncrementLevelFailed(ScoreList& scores);
    std::shared_ptr<Score> NewEntry(ScoreList& scores, int32_t value, bool passed, int32_t passes, int32_t fails);

    bool SaveSettingsLocally();
    // The save file at damagedPath could not be read: keeps its bytes, takes
    // its backup when that can be read, tells the player; true when restored.
    bool RecoverUnreadableFile(const std::string& damagedPath, bool copyAside);
    std::shared_ptr<SettingsInfo> GetSettingsFromFile(const std::string& settingsFilePath);
    std::string GetPreviousSettingsFilePath();
    std::shared_ptr<SettingsInfo> LoadPreviousSettingFilesIfAny();
    void LoadOrMigrateSettings(std::shared_ptr<SettingsInfo> settingsInfo);
    void MigrateSettings(std::shared_ptr<SettingsInfo> settingsInfo);
};
