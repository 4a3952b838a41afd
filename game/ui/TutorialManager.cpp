/*
 * Opens the tutorial and help windows on the level scene and freezes the world behind them. Awake
 * subscribes to the hazard, pick-up and game-over messages, then may open a first window. Most
 * messages go through Hint, which checks the tutorial setting and a flag per kind before opening
 * anything. The hold on the world belongs to the opened window, so this class never releases it:
 * closing or destroying the window does.
 */
#include "ui/TutorialManager.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "foundation/WorldClock.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "progress/SettingsInfo.h"
#include "ui/UIWindow.h"
#include "ui/WindowManager.h"

namespace {
// Without a settings record the answer is no, so hints stay off rather than failing.
bool InTutorial() {
    const GameData& gd = GameManager::EnsureGameData();
    return gd.settingsInfo && gd.settingsInfo->showTutorial;
}
}  // namespace

// Every Subscribe here needs its matching Unsubscribe in OnDestroy; a new message type must be
// added in both places.
void TutorialManager::Awake() {
    auto& bus = MsgBus::MessageBus::Instance();
    bus.Subscribe<MSG_Stunned>(this, &TutorialManager::HandleStun);
    bus.Subscribe<MSG_Slowed>(this, &TutorialManager::HandleSlow);
    bus.Subscribe<MSG_Adrenaline>(this, &TutorialManager::HandleSpeedBoost);
    bus.Subscribe<MSG_Invisibility>(this, &TutorialManager::HandleInvisibility);
    bus.Subscribe<MSG_Poisoned>(this, &TutorialManager::HandlePoison);
    bus.Subscribe<MSG_Scared>(this, &TutorialManager::HandleScared);
    bus.Subscribe<MSG_BulletTime>(this, &TutorialManager::HandleBulletTime);
    bus.Subscribe<MSG_GameOver>(this, &TutorialManager::HandleGameOver);

    if (InTutorial()) {
        DisplayTutorialWindow(WindowType::StartGameWindow, -1, "TutorialStartGame");
        // The tutorial gets only its start window. Returning here also leaves the help flags
        // unspent for a later normal game.
        return;
    }
    // showHelp belongs to this component, while helpShownThisRun is static and outlives it, so a
    // manager built anew for a retry of level 1 stays quiet.
    if (GameManager::EnsureGameData().levelNumber == 1 && showHelp && !helpShownThisRun) {
        showHelp = false;
        helpShownThisRun = true;
        DisplayTutorialWindow(WindowType::HelpWindow, -1, "Help");
    }
}

// The bus was given this object's address, so the handlers must be removed before it dies.
void TutorialManager::OnDestroy() {
    auto& bus = MsgBus::MessageBus::Instance();
    bus.Unsubscribe<MSG_Stunned>(this, &TutorialManager::HandleStun);
    bus.Unsubscribe<MSG_Slowed>(this, &TutorialManager::HandleSlow);
    bus.Unsubscribe<MSG_Adrenaline>(this, &TutorialManager::HandleSpeedBoost);
    bus.Unsubscribe<MSG_Invisibility>(this, &TutorialManager::HandleInvisibility);
    bus.Unsubscribe<MSG_Poisoned>(this, &TutorialManager::HandlePoison);
    bus.Unsubscribe<MSG_Scared>(this, &TutorialManager::HandleScared);
    bus.Unsubscribe<MSG_BulletTime>(this, &TutorialManager::HandleBulletTime);
    bus.Unsubscribe<MSG_GameOver>(this, &TutorialManager::HandleGameOver);
}

// Holds the world (not the pause: the pause panel stays hidden) until the
// window closes, however it closes.
void TutorialManager::DisplayTutorialWindow(WindowType windowType, int WindowID, const std::string& windowTitle) {
    // The window itself is the key of the hold, the same key that UIWindow and WindowManager
    // release. If no window could be opened nothing is held, otherwise the world would stay frozen
    // with nothing to close.
    if (UIWindow* window = WindowManager::OpenWindow(windowType, WindowID, windowTitle)) WorldClock::Hold(window);
}

void TutorialManager::Hint(bool& flag, WindowType windowType, const char* title) {
    // A message outside the tutorial returns before the flag is touched, so it does not use up the
    // hint.
    if (!InTutorial() || !flag) return;
    // The frame helps whoever records a script that closes the hints.
    engine::Log::Info(std::string("tutorial hint ") + title + " at frame " + std::to_string(engine::Time::frameCount));
    DisplayTutorialWindow(windowType, -1, title);
    flag = false;
}

void TutorialManager::HandleStun(const MSG_Stunned&) {
    Hint(showTutorialStun, WindowType::TutorialStunWindow, "TutorialStun");
}
void TutorialManager::HandleSlow(const MSG_Slowed&) {
    Hint(showTutorialSlow, WindowType::TutorialSlowWindow, "TutorialSlow");
}
void TutorialManager::HandleSpeedBoost(const MSG_Adrenaline&) {
    Hint(showTutorialSpeedBoost, WindowType::TutorialAdrenalineWindow, "TutorialAdrenalinePotion");
}
void TutorialManager::HandleInvisibility(const MSG_Invisibility&) {
    Hint(showTutorialInvisibility, WindowType::TutorialInvisibilityWindow, "TutorialInvisibilityPotion");
}
// Poison borrows the game-over window. All windows here use ID -1, so the type alone tells them
// apart.
void TutorialManager::HandlePoison(const MSG_Poisoned&) {
    Hint(showTutorialPoison, WindowType::TutorialGameOverWindow, "TutorialGameOver");
}
// Shares its window type with HandleSlow but has its own flag, so each can show once. If that
// window is still open, it is raised again and keeps its first title.
void TutorialManager::HandleScared(const MSG_Scared&) {
    Hint(showTutorialScared, WindowType::TutorialSlowWindow, "TutorialScared");
}
void TutorialManager::HandleBulletTime(const MSG_BulletTime&) {
    Hint(showTutorialBulletTime, WindowType::TutorialTimeMachineWindow, "TutorialTimeMachine");
}
// Goes around Hint because no flag limits it: each game over in the tutorial opens the window.
void TutorialManager::HandleGameOver(const MSG_GameOver&) {
    if (InTutorial()) DisplayTutorialWindow(WindowType::TutorialGameOverWindow, -1, "TutorialGameOver");
}

// helpShownThisRun is left out, as it belongs to the whole run and not to one component.
NABBER_COMPONENT(TutorialManager, "TutorialManager") {
    t.Field("showTutorialStun", &TutorialManager::showTutorialStun)
        .Field("showTutorialSlow", &TutorialManager::showTutorialSlow)
        .Field("showTutorialBulletTime", &TutorialManager::showTutorialBulletTime)
        .Field("showTutorialSpeedBoost", &TutorialManager::showTutorialSpeedBoost)
        .Field("showTutorialInvisibility", &TutorialManager::showTutorialInvisibility)
        .Field("showTutorialPoison", &TutorialManager::showTutorialPoison)
        .Field("showTutorialScared", &TutorialManager::showTutorialScared)
        .Field("showHelp", &TutorialManager::showHelp);
}
