#include "ui/MenuManager.h"

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "progress/SettingsInfo.h"
#include "services/Connectivity.h"
#include "services/GameServices.h"
#include "ui/WindowManager.h"

using Oxlumen::Gaming::GameServices;
using Oxlumen::Networking::Connectivity;

namespace {

SettingsInfo* Settings() {
    return GameManager::gameData ? GameManager::gameData->settingsInfo.get() : nullptr;
}

bool OptedIn() {
    SettingsInfo* s = Settings();
    return s && s->optedInGameServicesCloud();
}

void PlaySound(AudioType type) {
    if (GameManager::soundManager) GameManager::soundManager->PlayAudioClip(type);
}

// The online buttons' one order: internet first, then the opt-in, then the action.
void OnlineAction(void (*action)(), const char* notOptedInLine, MenuManager& menu) {
    if (!Connectivity::IsInternetAvailable()) {
        GameManager::ShowNoInternetConnectionWindow();
    } else if (OptedIn()) {
        action();
    } else {
        menu.ShowConnectToGameServicesWindow();
        engine::Log::Info(std::string("OXLUMEN-LOG - ") + notOptedInLine);
    }
}

}  // namespace

void MenuManager::Awake() {
    MsgBus::MessageBus::Instance().Subscribe<MSG_RewardAccepted>(this, &MenuManager::HandleItemPurchaseProceed);
    subscribed_ = true;
    if (OptedIn() && !Connectivity::IsInternetAvailable()) GameManager::ShowNoInternetConnectionWindow();
}

void MenuManager::Start() {
    DisplayOrHideDailyRewardBadge();
    if (GameManager::musicManager) GameManager::musicManager->PlayMusicClip(MusicType::MainMenu);
}

void MenuManager::OnDestroy() {
    if (subscribed_)
        MsgBus::MessageBus::Instance().Unsubscribe<MSG_RewardAccepted>(this, &MenuManager::HandleItemPurchaseProceed);
    subscribed_ = false;
}

void MenuManager::ShowHelp() {
    if (!WindowManager::FindWindow(-1, WindowType::HelpWindow))
        WindowManager::OpenWindow(WindowType::HelpWindow, -1, "Help");
    else
        WindowManager::CloseWindow(int64_t{-1}, WindowType::HelpWindow);
}

void MenuManager::ShowAchievements() {
    PlaySound(AudioType::Pause);
    OnlineAction([] { GameServices::ShowAchievements(); },
                 "In order to see achievements you need to sign in to Google in settings.", *this);
}

void MenuManager::ShowLeaderBoard() {
    PlaySound(AudioType::Pause);
    OnlineAction(
        [] {
            SettingsInfo* s = Settings();
            GameServices::ShowLeaderBoard(s ? s->GetLeaderBoardId() : std::string());
        },
        "In order to see the leader board you need to sign in to Google in settings.", *this);
}

void MenuManager::ShowStore() {
    OnlineAction([] { WindowManager::OpenWindow(WindowType::StoreWindow, -1, "StoreOverlay"); },
                 "In order to open the store you need to sign in to Google Play Game Services or Apple Game Center in settings.",
                 *this);
}

void MenuManager::ShowDailyRewards() {
    OnlineAction([] { WindowManager::OpenWindow(WindowType::DailyRewardWindow, -1, "DailyRewardOverlay"); },
                 "In order to see your daily rewards you need to sign in to Google Play Game Services or Apple Game Center in settings.",
                 *this);
}

void MenuManager::ShowConnectToGameServicesWindow() {
    WindowManager::OpenWindow(WindowType::GameServicesWindow, -1, "GameServicesWindow");
}

void MenuManager::DisplayOrHideDailyRewardBadge() {
    engine::Image* image = badge.get();
    if (!image) return;
    SettingsInfo* s = Settings();
    image->gameObject()->SetActive(!(s && s->HasRewardBeenAcceptedToday()));
}

void MenuManager::HandleItemPurchaseProceed(const MSG_RewardAccepted&) { DisplayOrHideDailyRewardBadge(); }

NABBER_COMPONENT(MenuManager, "MenuManager") {
    t.Field("badge", &MenuManager::badge)
        .Action("ShowHelp", &MenuManager::ShowHelp)
        .Action("ShowAchievements", &MenuManager::ShowAchievements)
        .Action("ShowLeaderBoard", &MenuManager::ShowLeaderBoard)
        .Action("ShowStore", &MenuManager::ShowStore)
        .Action("ShowDailyRewards", &MenuManager::ShowDailyRewards)
        .Action("ShowConnectToGameServicesWindow", &MenuManager::ShowConnectToGameServicesWindow)
        .Action("DisplayOrHideDailyRewardBadge", &MenuManager::DisplayOrHideDailyRewardBadge);
}
