/*
 * Runs the main menu, whose online buttons pass one gate that checks reachability and then the
 * opt-in before acting. Awake subscribes to the accepted-reward message, whose handler refreshes
 * the badge, and OnDestroy takes the subscription back. Start sets the badge and the music, then
 * shows held notices and last the window asked for on the command line. The game data and its
 * settings may be absent, so they are fetched at each use and tested for null.
 */
#include "ui/MenuManager.h"

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "engine/core/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "progress/SettingsInfo.h"
#include "services/GameServices.h"
#include "ui/GameServicesOverlay.h"
#include "ui/LocalServicesScreens.h"
#include "ui/WindowManager.h"

using Oxlumen::Gaming::GameServices;

namespace {

SettingsInfo* Settings() {
    return GameManager::gameData ? GameManager::gameData->settingsInfo.get() : nullptr;
}

// Missing settings count as not opted in, so the online buttons then lead to the sign-in window.
bool OptedIn() {
    SettingsInfo* s = Settings();
    return s && s->optedInGameServicesCloud();
}

void PlaySound(AudioType type) {
    if (GameManager::soundManager) GameManager::soundManager->PlayAudioClip(type);
}

// The online buttons' one order: the service reachable first (the local one
// always is, so a player offline still reaches the shop and the rewards), then
// the opt-in, then the action.
void OnlineAction(void (*action)(), const char* notOptedInLine, MenuManager& menu) {
    if (!Oxlumen::Gaming::GameServices::IsReachable()) {
        GameManager::ShowNoInternetConnectionWindow();
    } else if (OptedIn()) {
        action();
    } else {
        // The action is dropped here, not kept for after the sign-in; ShowStore arranges its own
        // continuation.
        menu.ShowConnectToGameServicesWindow();
        engine::Log::Info(std::string("OXLUMEN-LOG - ") + notOptedInLine);
    }
}

// Finds a type by comparing the name with the enum name of each listed value. The list is kept by
// hand: a WindowType added to the enum must be added here too, or its name is not found.
WindowType WindowTypeNamed(const std::string& name, bool& found) {
    for (int v : {1, 2, 3, 4, 100, 101, 102, 103, 104, 105, 501, 502, 1000, 1001, 1002, 1004, 1005, 1009})
        if (engine::EnumName(static_cast<WindowType>(v)) == name) {
            found = true;
            return static_cast<WindowType>(v);
        }
    // The type returned with found false is just a filler, so callers must test found and not
    // compare with Custom.
    found = false;
    return WindowType::Custom;
}

// For checking a window's layout: --open-window NAME opens it on the first main menu of the run.
void OpenRequestedWindow() {
    // Static, so it outlives the menu object: coming back to the main menu later in the run does
    // not open the window again.
    static bool done = false;
    auto name = engine::CommandLine::Value("--open-window");
    if (done || !name) return;
    done = true;
    MenuManager::OpenWindowNamed(*name);
}

}  // namespace

bool MenuManager::OpenWindowNamed(const std::string& name) {
    bool found = false;
    WindowType type = WindowTypeNamed(name, found);
    // The help window is opened under "Help", as ShowHelp does; the other types go by the name
    // given, so "StoreWindow" is passed on unchanged.
    if (found) return WindowManager::OpenWindow(type, -1, type == WindowType::HelpWindow ? "Help" : name) != nullptr;
    if (LocalServicesScreens::OpenForCheck(name)) return true;  // the game services' own screens
    // A name that neither lookup knows is tried as a custom window, serving as both window name
    // and title; a null window gives false.
    return WindowManager::OpenWindow(WindowType::Custom, -1, name, name) != nullptr;
}

NABBER_STARTUP {
    engine::CommandLine::AddOption({"--open-window", "NAME",
                                    "open the window NAME (HelpWindow, StoreWindow, ..., AchievementsWindow, SignInWindow) on the main menu, to check its layout",
                                    [](const std::string& v) {
                                        bool found = false;
                                        WindowTypeNamed(v, found);
                                        // Narrower than OpenWindowNamed: a custom window's name,
                                        // which that method would still try, gives false here.
                                        return found || LocalServicesScreens::IsScreenWindow(v);
                                    }});
}

void MenuManager::Awake() {
    MsgBus::MessageBus::Instance().Subscribe<MSG_RewardAccepted>(this, &MenuManager::HandleItemPurchaseProceed);
    // Lets OnDestroy skip the Unsubscribe when Awake never ran.
    subscribed_ = true;
    // A player who has not opted in gets no notice here, only on pressing an online button.
    if (OptedIn() && !Oxlumen::Gaming::GameServices::IsReachable()) GameManager::ShowNoInternetConnectionWindow();
}

void MenuManager::Start() {
    DisplayOrHideDailyRewardBadge();
    if (GameManager::musicManager) GameManager::musicManager->PlayMusicClip(MusicType::MainMenu);
    // What the start-up could not show yet (its scene has no windows).
    GameManager::ShowHeldNotices();
    OpenRequestedWindow();
}

void MenuManager::OnDestroy() {
    if (subscribed_)
        MsgBus::MessageBus::Instance().Unsubscribe<MSG_RewardAccepted>(this, &MenuManager::HandleItemPurchaseProceed);
    subscribed_ = false;
}

void MenuManager::ShowHelp() {
    // The button is a toggle: a second press finds the window opened by the first and closes it.
    // The three calls must agree on id -1 and the type, or the open window would not be found.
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
            // The settings are fetched inside the lambda because OnlineAction takes a plain
            // function pointer, which allows no captures.
            SettingsInfo* s = Settings();
            GameServices::ShowLeaderBoard(s ? s->GetLeaderBoardId() : std::string());
        },
        "In order to see the leader board you need to sign in to Google in settings.", *this);
}

// OnlineAction reports no result, so whether it led to the sign-in window is read from the open
// windows afterwards. One that was already open counts as well.
void MenuManager::ShowStore() {
    OnlineAction([] { WindowManager::OpenWindow(WindowType::StoreWindow, -1, "StoreOverlay"); },
                 "In order to open the store you need to sign in to Google Play Game Services or Apple Game Center in settings.",
                 *this);
    // Signed out, the window's sign-in goes on to the store.
    if (WindowManager::FindWindow(-1, WindowType::GameServicesWindow)) GameServicesOverlay::OpenStoreAfterSignIn();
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
    // Shown until today's reward has been accepted, and also when there are no settings: a null s
    // makes the inner test false and the badge active.
    image->gameObject()->SetActive(!(s && s->HasRewardBeenAcceptedToday()));
}

// The message's content is not used. The badge is worked out from the settings again, so they must
// record the acceptance before the message is sent.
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
