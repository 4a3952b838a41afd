#include "foundation/GameManager.h"

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Storage.h"
#include "foundation/GameData.h"
#include "foundation/MessageBus.h"
#include "items/StoreManager.h"
#include "services/Connectivity.h"
#include "ui/PauseMenu.h"
#include "player/KeyBindings.h"
#include "foundation/Globals.h"
#include "foundation/WorldClock.h"
#include "progress/SettingsInfo.h"
#include "progress/SaveFile.h"
#include "progress/SaveState.h"
#include "services/GameServices.h"
#include "ui/NoticeWindow.h"
#include "ui/UIWindow.h"
#include "ui/GameServicesOverlay.h"
#include "ui/TutorialManager.h"
#include "ui/WindowManager.h"

using Oxlumen::Gaming::GameServices;
using Oxlumen::Gaming::GameServicesConnectEventArgs;

namespace {
void LogLine(const std::string& text) { engine::Log::Info("OXLUMEN-LOG - " + text); }
}  // namespace

namespace {
// The fresh record reads the version and checks for the save file, so the
// names come before it.
void FixFileNames() {
    const std::string version = engine::AppInfo::Version();
    const std::string& folder = engine::Storage::DataFolder();
    Globals::SettingsFileName = "settings." + version + ".dat";
    Globals::SettingsFilePath = folder + "/" + Globals::SettingsFileName;
    Globals::SettingsFilePathPlaceholder = folder + "/settings.{0}.dat";
    Globals::SettingsVersion = version;
}
}  // namespace

GameData& GameManager::EnsureGameData() {
    if (!gameData) {
        FixFileNames();
        gameData = std::make_shared<GameData>();
    }
    return *gameData;
}

void GameManager::ResetStatics() {
    // The record and what this run knew of its file.
    gameData.reset();
    progress::ResetSaveState();
    progress::ForgetCurrentFile();
    progress::ResetPlayTimeStamp();
    Globals::LevelRetries = 0;
    Globals::RetriesWithoutAds = 0;
    // The started game and its players.
    instance_ = nullptr;
    musicManager = nullptr;
    soundManager = nullptr;
    heldNotice_.reset();
    // Who listens: handlers left by a run's objects would outlive them.
    gameServicesConnect.Clear();
    MsgBus::MessageBus::Instance().Clear();
    // The clock, the pause and the windows.
    WorldClock::Reset();
    PauseMenu::isGamePaused = false;
    engine::Time::timeScale = 1;
    WindowManager::Reset();
    TutorialManager::helpShownThisRun = false;
    StoreManager::Reset();
    // The game services: the sign-in in progress, the connection, the cached reachability.
    // The client and the reachability probe are the platform's, and stay.
    GameServicesOverlay::Reset();
    GameServices::ForgetConnection();
    Oxlumen::Networking::Connectivity::Reset();
}

void GameManager::Awake() {
    // The global state must exist before the audio players on this object
    // wake and read the record, and GameManager wakes first; so it is built
    // here, before anything else.
    if (instance_ && instance_.get() != this) {
        engine::Log::Warning("GameManager: the game is already started; a second GameManager is ignored");
        return;
    }
    instance_ = this;
    FixFileNames();
    musicManager = gameObject()->GetComponent<MusicManager>();
    soundManager = gameObject()->GetComponent<SoundManager>();
    // A new run: state left from an earlier one (a reset runtime) is not carried over.
    gameData = std::make_shared<GameData>();

    GameServices::DebugLogEnabled = Globals::DebugLogEnabled;
    std::shared_ptr<SettingsInfo> fresh = gameData->settingsInfo;
    // Before anything saves: did the previous run end with its progress unsaved?
    progress::ResetSaveState();
    progress::ForgetCurrentFile();
    progress::CheckPreviousRun();
    // The provider decides whether it needs the internet; the local one never does.
    if (fresh->optedInGameServicesCloud() && GameServices::IsReachableAtStartUp()) ConnectToGameServices(true);
    // Loading may install another record; keep this one alive through the call.
    fresh->LoadSettings();
    // This device's own keys. Fullscreen comes back with the window's own
    // state file, which also remembers F11.
    KeyBindings::ApplyToGamepad();
    engine::Runtime::Get().LoadScene("MainMenuScene");
}

void GameManager::ConnectToGameServices(bool automaticSignIn) {
    LogLine("ConnectToGameServices() -- gameServices.Initialize()");
    GameServices::Initialize();
    LogLine("ConnectToGameServices() -- gameServices.Connect()");
    GameServices::Connect(automaticSignIn, &GameManager::ConnectToGameServicesCallback);
    LogLine("ConnectToGameServices() -- DONE!");
}

void GameManager::ConnectToGameServicesCallback(bool success, const std::string& status) {
    if (success) {
        LogLine("ConnectToGameServices() -- gameServices.Connect() Succeeded with status " + status);
    } else {
        LogLine("ConnectToGameServices() -- gameServices.Connect() Failed with status " + status);
        auto trouble = GameServices::Client().LastSignInTrouble();
        // A cause outside the player's choice (a lock that passes, a read-only
        // file) must not turn into a lasting opt-out.
        if (trouble && trouble->keepOptIn)
            GameServices::Disconnect();
        else
            DisconnectFromGameServices();
        ShowGameServicesNotSuccessfulWindow(trouble ? trouble->notice : std::string(), {});
    }
    GameServicesConnectEventArgs args;
    args.ConnectedSuccesfully = success;
    args.Error = status;
    gameServicesConnect.Raise(nullptr, args);
}

void GameManager::DisconnectFromGameServices() {
    GameServices::Disconnect();
    if (gameData && gameData->settingsInfo) gameData->settingsInfo->set_optedInGameServicesCloud(false);
}

void GameManager::ShowNoInternetConnectionWindow() {
    if (WindowManager::OpenWindow(WindowType::NoInternetConnectionWindow, -1, "NoInternetConnectionWindow"))
        LogLine("NoInternetConnectionWindow displayed.");
}

void GameManager::ShowGameServicesNotSuccessfulWindow() { ShowGameServicesNotSuccessfulWindow({}, {}); }

void GameManager::ShowGameServicesNotSuccessfulWindow(const std::string& text, const std::string& title) {
    // The start-up scene has no window canvas: the notice waits for the main menu.
    if (!WindowManager::UI_Canvas()) {
        heldNotice_ = HeldNotice{text, title};
        LogLine("GameServicesNotSuccessfulWindow waits for the main menu: this scene shows no windows.");
        return;
    }
    UIWindow* window =
        WindowManager::OpenWindow(WindowType::GameServicesNotSuccessfulWindow, -1, "GameServicesNotSuccessfulWindow");
    if (!window) return;  // the window manager has said why
    if (auto* notice = window->gameObject()->GetComponent<NoticeWindow>()) notice->Show(title, text);
    LogLine("GameServicesNotSuccessfulWindow displayed.");
}

namespace {
// What a failed save left in memory only is saved again before the game may go.
void SaveIfOwed() {
    if (!progress::SaveIsOwed() || !GameManager::gameData || !GameManager::gameData->settingsInfo) return;
    engine::Log::Info("Saving the progress again: the last save failed");
    std::shared_ptr<SettingsInfo> live = GameManager::gameData->settingsInfo;
    live->SaveSettings();
}
}  // namespace
void GameManager::ShowHeldNotices() {
    if (!heldNotice_) return;
    HeldNotice notice = std::move(*heldNotice_);
    heldNotice_.reset();
    ShowGameServicesNotSuccessfulWindow(notice.text, notice.title);
}

void GameManager::OnApplicationPause(bool) {
    // Items taken along belong to the level until it ends, which settles them;
    // every slot press is saved at once, so a call or a minimise mid-level
    // (or while it loads) must not hand them back to the stock.
    const std::string& scene = engine::Runtime::Get().activeSceneName();
    if (scene == "LevelScene" || scene == "LoadingScene") return;
    if (gameData && gameData->settingsInfo) gameData->settingsInfo->UpdateInventoryIfNeeded();
    SaveIfOwed();
}

void GameManager::OnApplicationQuit() {
    if (gameData && gameData->settingsInfo) gameData->settingsInfo->UpdateInventoryIfNeeded();
    SaveIfOwed();
    LogLine("Application ending after " + engine::Format::Float(static_cast<float>(engine::Time::realtimeSinceStartup)) + " seconds");
}

NABBER_COMPONENT(GameManager, "GameManager") {}
