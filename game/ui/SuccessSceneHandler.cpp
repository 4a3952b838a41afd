/*
 * Turns a won level into saved progress and a results screen. Start runs the whole sequence:
 * outside the tutorial it records the pass first, then reports to the game services if the player
 * opted in, then sends analytics, and only after that fills in the texts and stars. The steps
 * share the level and settings records held by the game data, so the totals shown and reported
 * already include this level. The two actions leave the scene by starting a level.
 */
#include "ui/SuccessSceneHandler.h"

#include <algorithm>

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "level/LevelInfo.h"
#include "level/LevelStart.h"
#include "progress/SettingsInfo.h"
#include "services/AchievementManagerGoogle.h"
#include "services/AnalyticsManager.h"
#include "services/GameServices.h"
#include "ui/LevelResults.h"

// A pass ends the run of retries, so both counters start again from zero, after the tutorial too.
void SuccessSceneHandler::Awake() {
    Globals::LevelRetries = 0;
    Globals::RetriesWithoutAds = 0;
}

void SuccessSceneHandler::Start() {
    GameData& gd = GameManager::EnsureGameData();
    // Both pointers are followed unchecked here and in the two methods below, so the level and
    // settings records must exist before this scene starts.
    const LevelInfo& info = *gd.levelInfo;
    SettingsInfo& settings = *gd.settingsInfo;
    if (GameManager::musicManager) GameManager::musicManager->PlayMusicClip(MusicType::Success);

    const bool tutorial = settings.showTutorial;
    LevelResults::ShowLoot(lootImage.get(), lootNameText.get(), tutorial ? 0 : gd.levelNumber);
    if (!tutorial) {
        // Must come before the report and the texts, because both read GetTotalScore, which
        // depends on the scores recorded here.
        RecordPass();
        if (settings.optedInGameServicesCloud()) ReportToGameServices();
        Oxlumen::NabberNed::Analytics::AnalyticsManager::SendLevelPassedData();
    }

    ShowStars(LevelResults::StarsEarned(info));
    LevelResults::Write(coinScoreText.get(), LevelResults::Coins(info));
    LevelResults::Write(gemScoreText.get(), LevelResults::Gems(info));
    LevelResults::Write(starScoreText.get(), LevelResults::Stars(info));
    LevelResults::Write(boosterScoreText.get(), LevelResults::Boosters(info));
    LevelResults::Write(levelScoreText.get(), info.levelScore());
    LevelResults::Write(totalScoreText.get(), settings.GetTotalScore());
    LevelResults::Write(levelTitleText.get(), tutorial ? std::string("TUTORIAL PASSED")
                                                       : "LEVEL " + std::to_string(gd.levelNumber) + " PASSED");
    // On screen with two-digit seconds ("2:05"); the log keeps the plain form.
    const int seconds = static_cast<int>(std::max(0.0f, info.levelTimeRaw));
    // A raw time of 125.7 becomes 125 seconds, minute 2 and second "5", which gets its zero in
    // front. A negative time counts as 0 and shows "0:00".
    const std::string ss = std::to_string(seconds % 60);
    LevelResults::Write(levelTimeText.get(), std::to_string(seconds / 60) + ":" + (ss.size() < 2 ? "0" : "") + ss);
    engine::Log::Info("OXLUMEN-LOG - Level Time (mm/ss): " + info.levelTime());
}

// Moves progress forward and keeps the better result of the level. Replaying an old level never
// lowers lastLevelPassed: with 7 levels passed, passing level 3 leaves it alone, while passing
// level 8 sets it to 8.
void SuccessSceneHandler::RecordPass() {
    GameData& gd = GameManager::EnsureGameData();
    SettingsInfo& settings = *gd.settingsInfo;
    const LevelInfo& info = *gd.levelInfo;
    bool changed = false;
    if (settings.GetTotalLevelsPassed() < gd.levelNumber) {
        settings.lastLevelPassed = gd.levelNumber;
        changed = true;
    }
    settings.IncrementLevelsPassed();
    if (auto previous = settings.GetPreviousScore()) {
        // Either a higher score or more stars is enough: 900 points with 3 stars replaces 1000
        // points with 2. Otherwise the stored score stays, and the settings are saved here only if
        // a new level was reached.
        if (info.levelScore() > previous->Value || LevelResults::StarsEarned(info) > previous->Stars) {
            settings.SetScoreValue();
            settings.SaveSettings();
        } else if (changed) {
            settings.SaveSettings();
        }
    } else {
        // The first score for this level is saved whether or not lastLevelPassed moved.
        settings.GetNewScore();
        settings.SaveSettings();
    }
}

void SuccessSceneHandler::ReportToGameServices() {
    using namespace Oxlumen::Gaming;
    GameData& gd = GameManager::EnsureGameData();
    SettingsInfo& settings = *gd.settingsInfo;
    AchievementManagerGoogle builder;
    // Kept in the settings as well as sent, which is why the settings are saved again after the
    // report.
    settings.achievements = builder.GetAchivements(*gd.levelInfo);
    GameServices::ReportProgress(settings.achievements);
    settings.SaveSettings();
    Oxlumen::Gaming::Score total;
    total.Value = settings.GetTotalScore();
    total.Board = settings.GetLeaderBoardId();
    // What the total covers, for a server that checks it against the levels:
    // every level of this difficulty that scored counts, so the check covers the whole total.
    int32_t building = GameManager::gameData ? GameManager::gameData->buildingNumber : 0;
    // Raises total.Level to the highest level in this building that was passed or has points. With
    // points on levels 1, 2 and 6 and an unpassed, empty entry for 7, it ends at 6. Empty slots
    // and other buildings are skipped.
    if (const ScoreList* scores = settings.CurrentScores())
        for (const auto& s : *scores)
            if (s && s->Building == building && (s->LevelPassed || s->Value > 0)) total.Level = std::max(total.Level, s->Level);
    total.Difficulty = static_cast<int32_t>(settings.difficultyMode);
    GameServices::ReportScore(total);
}

// The stars earned light up one after another with their sound, in real time
// so a scene that starts frozen still fills them.
void SuccessSceneHandler::ShowStars(int32_t earned) {
    // Any of the three images may be missing from the scene, so each is checked before use.
    engine::Image* stars[] = {star1Image.get(), star2Image.get(), star3Image.get()};
    for (auto* s : stars)
        if (s) s->gameObject()->SetActive(false);
    // With no stars, or a count outside the array, all three stay hidden and no sound plays.
    if (earned < 1 || earned > 3) return;
    for (int i = 0; i < earned; ++i) {
        // The timer keeps a reference, not a raw pointer, and looks the image up again when it
        // fires, since the star may be gone by then. With the default interval the stars light at
        // 0.5, 1.0 and 1.5 seconds.
        engine::Ref<engine::Image> star(stars[i]);
        engine::Runtime::Get().After(this, starInterval * static_cast<float>(i + 1), [star] {
            if (auto* s = star.get()) s->gameObject()->SetActive(true);
            if (GameManager::soundManager) GameManager::soundManager->PlayAudioClip(AudioType::StarCollect);
        }, true);
    }
}

void SuccessSceneHandler::RestartLevel() {
    StartLevel(GameManager::EnsureGameData().levelNumber, LevelStartMode::Restart, LevelDoor::Loading);
}

void SuccessSceneHandler::NextLevel() {
    GameData& gd = GameManager::EnsureGameData();
    // The maximum caps the step: if it is 20, going on from level 20 starts level 20 again.
    StartLevel(std::min(gd.defaultMaximumLevels, gd.levelNumber + 1), LevelStartMode::Next, LevelDoor::Loading);
}

// Only the two ways out are exposed as actions; recording and reporting run from Start alone.
NABBER_COMPONENT(SuccessSceneHandler, "SuccessSceneHandler") {
    t.Field("levelScoreText", &SuccessSceneHandler::levelScoreText)
        .Field("coinScoreText", &SuccessSceneHandler::coinScoreText)
        .Field("gemScoreText", &SuccessSceneHandler::gemScoreText)
        .Field("boosterScoreText", &SuccessSceneHandler::boosterScoreText)
        .Field("starScoreText", &SuccessSceneHandler::starScoreText)
        .Field("totalScoreText", &SuccessSceneHandler::totalScoreText)
        .Field("star1Image", &SuccessSceneHandler::star1Image)
        .Field("star2Image", &SuccessSceneHandler::star2Image)
        .Field("star3Image", &SuccessSceneHandler::star3Image)
        .Field("lootImage", &SuccessSceneHandler::lootImage)
        .Field("lootNameText", &SuccessSceneHandler::lootNameText)
        .Field("levelTitleText", &SuccessSceneHandler::levelTitleText)
        .Field("levelTimeText", &SuccessSceneHandler::levelTimeText)
        .Field("starInterval", &SuccessSceneHandler::starInterval)
        .Action("RestartLevel", &SuccessSceneHandler::RestartLevel)
        .Action("NextLevel", &SuccessSceneHandler::NextLevel);
}
