/*
 * Fills the fail screen from the level just lost, books the failure and decides whether an advert
 * plays. Start runs that sequence once; the restart actions then begin the same level again. The
 * advert state lives in the Globals counters, not in the component: PlayAd reads them to choose
 * between no advert, a skippable one and a non-skippable one, and HandleAdResult moves them on
 * when a showing ends.
 */
#include "ui/FailSceneHandler.h"

#include "audio/MusicManager.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/ui/Graphic.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "level/LevelInfo.h"
#include "level/LevelStart.h"
#include "progress/SettingsInfo.h"
#include "services/Advertisement.h"
#include "services/AnalyticsManager.h"
#include "ui/LevelResults.h"

using Oxlumen::NabberNed::Adverts::Advertisement;
using Oxlumen::NabberNed::Adverts::ShowResult;

// Both levelInfo and settingsInfo must exist by now, since they are dereferenced at once.
void FailSceneHandler::Start() {
    GameData& gd = GameManager::EnsureGameData();
    const LevelInfo& info = *gd.levelInfo;
    SettingsInfo& settings = *gd.settingsInfo;
    PlayAd();
    if (GameManager::musicManager) GameManager::musicManager->PlayMusicClip(MusicType::Fail);
    LevelResults::Write(coinScoreText.get(), LevelResults::Coins(info));
    LevelResults::Write(gemScoreText.get(), LevelResults::Gems(info));
    LevelResults::Write(starScoreText.get(), LevelResults::Stars(info));
    LevelResults::Write(boosterScoreText.get(), LevelResults::Boosters(info));
    LevelResults::Write(levelScoreText.get(), info.levelScore());
    LevelResults::Write(floorPassedText.get(),
                        engine::Format::Compose("{0} OUT OF {1} FLOORS PASSED",
                                                {std::to_string(info.floorCountIndex), std::to_string(info.totalFloors())}));
    // While the tutorial is on, ShowLoot gets level 0 instead of the real number.
    const bool tutorial = settings.showTutorial;
    LevelResults::ShowLoot(lootImage.get(), lootNameText.get(), tutorial ? 0 : gd.levelNumber);
    // Counted before the save, so that the saved settings include this failure.
    settings.IncrementLevelsFailed();
    settings.SaveSettings();
    Oxlumen::NabberNed::Analytics::AnalyticsManager::SendLevelFailedData();
}

void FailSceneHandler::RestartLevel() { PrepareAndRestartLevel(); }

void FailSceneHandler::PrepareAndRestartLevel() {
    StartLevel(GameManager::EnsureGameData().levelNumber, LevelStartMode::Restart, LevelDoor::Loading);
}

void FailSceneHandler::PlayAd() {
    auto& service = Advertisement::Service();
    // Leaves before a counter is touched: a failure with no advert ready does not use up an
    // advert-free retry.
    if (!service.IsInitialized() || !service.IsReady()) return;
    const SettingsInfo& settings = *GameManager::EnsureGameData().settingsInfo;
    if (Globals::SkipAds || !settings.showAds) return;
    // With a limit of 2, say, two calls pass without an advert (0 to 1, 1 to 2) and the third goes
    // on. The counter then stays at the limit until HandleAdResult clears it.
    if (Globals::RetriesWithoutAds < Globals::RetriesAllowedWithNoAds) {
        ++Globals::RetriesWithoutAds;
        return;
    }
    if (Globals::LevelRetries < Globals::MaximumNonSkippableAds) {
        service.Show(Globals::AdsSkippableVideoId, &FailSceneHandler::HandleAdResult);
    } else {
        // Cleared before the showing, so that the result's own increment leaves 1 and the
        // skippable adverts come round again.
        Globals::LevelRetries = 0;
        service.Show(Globals::AdsNonSkippableVideoId, &FailSceneHandler::HandleAdResult);
    }
}

void FailSceneHandler::HandleAdResult(ShowResult result) {
    switch (result) {
        // No counter changes here, so RetriesWithoutAds stays at its limit and the next PlayAd
        // tries an advert again.
        case ShowResult::Failed:
            engine::Log::Info("OXLUMEN-LOG - The advert player failed to launch the ad.");
            break;
        case ShowResult::Skipped:
            ++Globals::LevelRetries;
            Globals::RetriesWithoutAds = 0;
            engine::Log::Info("OXLUMEN-LOG - Player skipped the ad.");
            break;
        case ShowResult::Finished:
            ++Globals::LevelRetries;
            Globals::RetriesWithoutAds = 0;
            engine::Log::Info("OXLUMEN-LOG - Player watched the ad. We could reward player with points if they watched the ad.");
            break;
    }
}

NABBER_COMPONENT(FailSceneHandler, "FailSceneHandler") {
    t.Field("coinScoreText", &FailSceneHandler::coinScoreText)
        .Field("starScoreText", &FailSceneHandler::starScoreText)
        .Field("gemScoreText", &FailSceneHandler::gemScoreText)
        .Field("boosterScoreText", &FailSceneHandler::boosterScoreText)
        .Field("levelScoreText", &FailSceneHandler::levelScoreText)
        .Field("floorPassedText", &FailSceneHandler::floorPassedText)
        .Field("lootImage", &FailSceneHandler::lootImage)
        .Field("lootNameText", &FailSceneHandler::lootNameText)
        .Action("RestartLevel", &FailSceneHandler::RestartLevel)
        .Action("PrepareAndRestartLevel", &FailSceneHandler::PrepareAndRestartLevel)
        .Action("PlayAd", &FailSceneHandler::PlayAd);
}
