/*
 * Signs in to the game services when the screen awakes, then runs the saved-game operations from
 * its actions and mirrors the log on screen. A log line travels from the sink's queue, which is
 * guarded by a mutex, through Refresh into the list shown. Update drains the queue every frame,
 * and each operation also drains it once at its end. Exceptions from the operations are caught and
 * logged, so they appear in the same list.
 */
#include "services/TesterManager.h"

#include <algorithm>
#include <exception>

#include "engine/core/Format.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Clock.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "progress/SettingsInfo.h"
#include "services/GameServices.h"
#include "services/SaveGameData.h"

using Oxlumen::Gaming::GameServices;

namespace {
void LogLine(const std::string& text) { engine::Log::Info("OXLUMEN-LOG - " + text); }
void LogFailure(const std::exception& e) { engine::Log::Error(e.what()); }
}  // namespace

// May be called from whichever thread logs, so it touches only the queue and leaves the text
// objects to Refresh.
void TesterManager::Sink::Write(engine::LogLevel level, std::string_view message) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string line(message);
    if (level == engine::LogLevel::Error) line = "ERROR: " + line;
    else if (level == engine::LogLevel::Warning) line = "WARNING: " + line;
    // Only the newest 64 lines wait here, so the queue stays bounded even when nothing drains it.
    pending_.push_back(std::move(line));
    while (pending_.size() > 64) pending_.pop_front();
}

std::deque<std::string> TesterManager::Sink::Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::deque<std::string> out;
    // The swap empties the queue without copying strings, which keeps the time under the lock
    // short.
    out.swap(pending_);
    return out;
}

void TesterManager::Awake() {
    self_ = std::make_shared<TesterManager*>(this);
    sink_ = std::make_unique<Sink>();
    // Registered before Initialize and Connect so that the lines they log are captured too.
    engine::Log::AddSink(sink_.get());
    ShowStatus("SIGNING IN...");
    GameServices::DebugLogEnabled = Globals::DebugLogEnabled;
    GameServices::Initialize();
    std::weak_ptr<TesterManager*> weak = self_;
    // Shared with the callback because that may run after Awake has returned. It also tells
    // whether the callback already ran inside Connect, in which case its status text must not be
    // overwritten below.
    auto answered = std::make_shared<bool>(false);
    GameServices::Connect(false, [weak, answered](bool success, const std::string& status) {
        *answered = true;
        // The lock fails once OnDestroy has dropped self_, so a late answer touches no dead
        // component.
        if (auto self = weak.lock()) (*self)->ShowStatus((success ? "SIGNED IN: " : "NOT SIGNED IN: ") + status);
    });
    // Already signed in: no completion follows.
    if (!*answered && GameServices::IsConnected) ShowStatus("SIGNED IN");
    Refresh();
}

void TesterManager::OnDestroy() {
    // The log holds a raw pointer to the sink, so it must be removed there before the sink is
    // freed.
    if (sink_) engine::Log::RemoveSink(sink_.get());
    sink_.reset();
    self_.reset();
}

void TesterManager::Update() { Refresh(); }

void TesterManager::Refresh() {
    if (!sink_) return;
    // Takes all waiting lines, then trims from the front: with logLines at 12 and 15 lines held,
    // the oldest 3 go. A logLines of zero or less still keeps one line.
    for (std::string& line : sink_->Take()) shown_.push_back(std::move(line));
    while (static_cast<int>(shown_.size()) > std::max(1, logLines)) shown_.pop_front();
    if (auto* t = logText.get()) t->SetText(shownLog());
}

std::string TesterManager::shownLog() const {
    std::string out;
    for (const std::string& line : shown_) {
        if (!out.empty()) out += "\n";
        out += line;
    }
    return out;
}

void TesterManager::ShowStatus(const std::string& text) {
    if (auto* t = statusText.get()) t->SetText(text);
}

void TesterManager::Exit() { engine::Runtime::Get().LoadScene("MainMenuScene"); }

void TesterManager::ConnectToSavedGames() {
    try {
        GameServices::ShowSavedGameUi();
    } catch (const std::exception& e) {
        LogFailure(e);
    }
    // Shows what the call logged at once; lines from a later completion are picked up by Update.
    Refresh();
}

void TesterManager::OpenSavedGme() {
    try {
        // The callback captures nothing, so it may run after this screen is gone. The loaded bytes
        // are ignored and only the outcome is logged.
        GameServices::OpenSavedGame(TestSavedGame, [](bool success, const std::vector<uint8_t>&) {
            LogLine(success ? "OpenSavedGame Success" : "OpenSavedGame Failed");
        });
    } catch (const std::exception& e) {
        LogFailure(e);
    }
    Refresh();
}

void TesterManager::SaveGme() {
    try {
        Oxlumen::Gaming::SaveGameData data;
        const engine::DateTime now = engine::Clock::UtcNow();
        data.Filename = TestSavedGame;
        data.Description = engine::Format::Compose(Globals::SavedGameDescription, {engine::Format::DateTimeText(now)});
        data.LastModifiedTimestamp = now;
        // A fixed play time of 192 seconds, not a measured one.
        data.TotalTimePlayed = engine::TimeSpan::FromSeconds(3 * 60 + 12);
        GameData& gd = GameManager::EnsureGameData();
        // The content saved is the serialized settings of the current game data.
        GameServices::SaveGame(data, SettingsInfo::ToByteArray(*gd.settingsInfo), [](bool success) {
            LogLine(success ? "SaveGme Success!" : "SaveGme Failed!");
        });
    } catch (const std::exception& e) {
        LogFailure(e);
    }
    Refresh();
}

NABBER_COMPONENT(TesterManager, "TesterManager") {
    t.Field("statusText", &TesterManager::statusText)
        .Field("logText", &TesterManager::logText)
        .Field("logLines", &TesterManager::logLines)
        .Action("Exit", &TesterManager::Exit)
        .Action("ConnectToSavedGames", &TesterManager::ConnectToSavedGames)
        .Action("OpenSavedGme", &TesterManager::OpenSavedGme)
        .Action("SaveGme", &TesterManager::SaveGme);
}
