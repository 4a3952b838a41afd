/*
 * A static front for the game service: sign-in, achievements, scores, leaderboards and saved games
 * all go through one replaceable client, the local one by default. Answers come back through
 * callbacks, and the connection flags and last save bundle are shared static state that those
 * callbacks update. A successful sign-in loads the cloud save when the live record is kept there,
 * then attaches cloud sync. Each saved-game operation on a file first opens it by name, and only
 * the handle from that step can be committed, read or deleted.
 */
#include "services/GameServices.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "progress/CloudSync.h"
#include "progress/SettingsInfo.h"
#include "services/Connectivity.h"
#include "services/LocalGameServicesClient.h"

namespace Oxlumen::Gaming {

namespace {

// Made on first use and returned by reference, so SetClient can swap the client in place.
std::shared_ptr<IGameServicesClient>& ClientSlot() {
    static std::shared_ptr<IGameServicesClient> client = std::make_shared<LocalGameServicesClient>();
    return client;
}

void LogLine(const std::string& text) { engine::Log::Info("OXLUMEN-LOG - " + text); }

// Called for any failed open; a Success passed in is ignored.
void LogOpenFailure(SavedGameRequestStatus status) {
    if (status == SavedGameRequestStatus::Success) return;
    std::string name = SavedGameRequestStatusName(status);
    if (name.empty()) return;  // a status the service does not publish logs nothing
    LogLine("OpenWithAutomaticConflictResolution => reqStatus == SavedGameRequestStatus." + name);
}

void LogCommitFailure(SavedGameRequestStatus status) {
    std::string name = SavedGameRequestStatusName(status);
    if (name.empty()) return;
    LogLine("savedGameClient.CommitUpdate => status == SavedGameRequestStatus." + name);
}

// Saving, opening and deleting share these two, so a conflict between copies is settled the same
// way whichever one meets it.
constexpr auto kSource = DataSource::ReadCacheOrNetwork;
constexpr auto kStrategy = ConflictResolutionStrategy::UseLongestPlaytime;

}  // namespace

// The table is indexed by the enum's value and must keep its order. A value outside 0 to 8 comes
// back as its number, 12 as "12", so the result is never empty.
std::string SignInStatusName(SignInStatus status) {
    static const char* names[] = {"Success", "UiSignInRequired", "DeveloperError", "NetworkError", "InternalError",
                                  "Canceled", "AlreadyInProgress", "Failed", "NotAuthenticated"};
    int v = static_cast<int>(status);
    return v >= 0 && v <= 8 ? names[v] : std::to_string(v);
}

// Returns an empty string for a value not listed; the callers test for that to skip the log line
// or print the number instead.
std::string SavedGameRequestStatusName(SavedGameRequestStatus status) {
    switch (status) {
        case SavedGameRequestStatus::Success: return "Success";
        case SavedGameRequestStatus::TimeoutError: return "TimeoutError";
        case SavedGameRequestStatus::InternalError: return "InternalError";
        case SavedGameRequestStatus::AuthenticationError: return "AuthenticationError";
        case SavedGameRequestStatus::BadInputError: return "BadInputError";
    }
    return {};
}

// Null brings back a new local client. The connection state is dropped with the swap, because it
// described the client that was there before.
void GameServices::SetClient(std::shared_ptr<IGameServicesClient> client) {
    ClientSlot() = client ? std::move(client) : std::make_shared<LocalGameServicesClient>();
    ForgetConnection();
}

// Clears the flags and also the save handles, which came from the earlier client. It does not sign
// out; Disconnect does that.
void GameServices::ForgetConnection() {
    playGamesPlatform.reset();
    IsConnected = false;
    IsInitialized = false;
    m_saveBundleMetadata.reset();
    m_currentSaveBundle.reset();
}

IGameServicesClient& GameServices::Client() { return *ClientSlot(); }

void GameServices::Initialize() {
    // Repeated calls do nothing until ForgetConnection clears the state; the next call then
    // initializes whichever client is in the slot.
    if (IsInitialized && playGamesPlatform) return;
    Client().Initialize(DebugLogEnabled);
    playGamesPlatform = ClientSlot();
    IsInitialized = true;
}

void GameServices::Connect(bool automaticSignIn, ConnectCallback callback) {
    // When already connected, the callback is not called.
    if (IsConnected) return;
    // An automatic sign-in may prompt the player once, while one the player asked for may prompt
    // every time.
    auto interactivity = automaticSignIn ? SignInInteractivity::CanPromptOnce : SignInInteractivity::CanPromptAlways;
    Client().Authenticate(interactivity, [callback](SignInStatus status) {
        int v = static_cast<int>(status);
        std::string name = SignInStatusName(status);
        std::string text = engine::Format::Compose("SignInStatus.Success: {0}", {name});
        // The callback hears only of statuses 0 to 8, and it runs before IsConnected is updated,
        // so it should go by its own argument rather than the flag.
        if (v >= 0 && v <= 8 && callback) callback(status == SignInStatus::Success, text);
        LogLine("PlayGamesPlatform.Instance.Authenticate result == " + name);
        LogLine("PlayGamesPlatform.Instance.Authenticate success == " + engine::Format::Bool(status == SignInStatus::Success));
        // Set before the load and the attach below, so both run with the service marked as
        // connected.
        IsConnected = status == SignInStatus::Success;
        if (IsConnected && GameManager::gameData) {
            // Hold the record: the load may install another one.
            std::shared_ptr<SettingsInfo> live = GameManager::gameData->settingsInfo;
            if (live && live->savedInGameServicesCloud()) live->LoadSettings();
        }
        // Attached on each successful sign-in, even when there is no game data or the record is
        // not kept in the cloud.
        if (IsConnected) progress::cloud::Attach();
    });
}

// IsInitialized stays set, so a later Connect needs no new Initialize.
void GameServices::Disconnect() {
    if (!IsConnected) return;
    Client().SignOut();
    IsConnected = false;
}

bool GameServices::IsReachable() {
    // The order matters: a client that needs no network answers at once and never starts a probe.
    return !Client().NeedsNetwork() || Oxlumen::Networking::Connectivity::IsInternetAvailable();
}

// Blocks the caller while a probe runs, so it suits only the time before the first frame;
// IsReachable is the one that does not wait.
bool GameServices::IsReachableAtStartUp() {
    using Oxlumen::Networking::Connectivity;
    if (!Client().NeedsNetwork()) return true;
    if (Connectivity::IsInternetAvailable()) return true;
    // The answer of the probe just started; asking again would start another.
    Connectivity::WaitForProbe(Connectivity::ProbeTimeoutSeconds + 1);
    // WaitForProbe has just moved a finished result into this field. The wait is 3 + 1 = 4
    // seconds, one more than the probe's own limit, so a probe that times out can still report.
    return Connectivity::lastInternetAvailability;
}

// ---- achievements and leaderboards ----

void GameServices::ReportProgress(const AchievementList& achievements) {
    if (achievements.empty()) return;
    auto done = [](bool ok) {
        LogLine(ok ? "Achievement progress reported Successfully." : "Achievement progress not reported Successfully.");
    };
    for (auto& a : achievements) {
        if (!a) continue;
        // For the other types Progress is a number of steps to add, not a percentage. The fraction
        // is cut off, so 2.9 sends 2; negative or non-finite values send 0, and 3000000000 sends
        // 2147483647.
        if (a->Type != AchievementType::Standard) {
            double steps = std::trunc(a->Progress);
            // Steps beyond what an int holds are not a real count.
            int32_t whole = std::isfinite(steps) && steps > 0 ? static_cast<int32_t>(std::min(steps, 2147483647.0)) : 0;
            Client().IncrementAchievement(a->Id, whole, done);
            // Stamped when the report is sent; the reply in done only logs.
            a->ReportedDate = engine::Clock::UtcNow();
        } else if (a->ReportProgress) {
            // A standard achievement is sent only when its ReportProgress flag is set, and its
            // Progress goes out unchanged.
            Client().ReportProgress(a->Id, a->Progress, done);
            a->ReportedDate = engine::Clock::UtcNow();
        }
    }
}

void GameServices::ReportScore(const Score& score) {
    Client().ReportScore(score, [](bool ok) {
        LogLine(ok ? "Score reported Successfully." : "Score not reported Successfully.");
    });
}

void GameServices::ShowAchievements() {
    // Asks the client itself rather than IsConnected, so the screen opens only if the service
    // still holds the sign-in.
    if (Client().IsAuthenticated())
        Client().ShowAchievementsUI();
    else
        LogLine("User is not authenticated to Google Play Game Services.");
}

void GameServices::ShowLeaderBoard(const std::string& leaderBoardId) {
    if (Client().IsAuthenticated())
        Client().ShowLeaderboardUI(leaderBoardId);
    else
        LogLine("Unable to connect to Google Play Game Services.");
}

void GameServices::ShowLeaderBoard() {
    if (Client().IsAuthenticated())
        Client().ShowAllLeaderboardsUI();
    else
        LogLine("User is not authenticated to Google Play Game Services.");
}

// ---- saved games ----

void GameServices::SaveGame(const SaveGameData& saveGameData, const std::vector<uint8_t>& dataToSave,
                            std::function<void(bool)> completion) {
    ISavedGameClient* savedGameClient = Client().SavedGame();
    if (!savedGameClient) {
        engine::Log::Error("SaveGame savedGameClient is null, cannot save game in the cloud.");
        return;
    }
    // Copies held by shared pointers: the replies may come after this call has returned, when the
    // caller's references could be gone.
    auto data = std::make_shared<SaveGameData>(saveGameData);
    auto bytes = std::make_shared<std::vector<uint8_t>>(dataToSave);
    savedGameClient->OpenWithAutomaticConflictResolution(
        saveGameData.Filename, kSource, kStrategy,
        [savedGameClient, data, bytes, completion](SavedGameRequestStatus status, SavedGameHandle game) {
            // A failed open ends the save here, with no commit tried.
            if (status != SavedGameRequestStatus::Success) return LogOpenFailure(status);
            LogLine("OpenWithAutomaticConflictResolution => reqStatus == SavedGameRequestStatus.Success");
            // Holds the opened handle for now; a successful commit replaces it with the updated
            // one. m_currentSaveBundle changes only on that success, so it describes data that was
            // really committed.
            m_saveBundleMetadata = game;
            // No cover image: the platform's blank picture would only cost space.
            SavedGameMetadataUpdate update;
            update.playedTime = data->TotalTimePlayed;
            update.description = data->Description;
            savedGameClient->CommitUpdate(
                game, update, *bytes, [data, completion](SavedGameRequestStatus commit, SavedGameHandle updated) {
                    if (commit == SavedGameRequestStatus::Success) {
                        LogLine("savedGameClient.CommitUpdate => reqStatus == status == SavedGameRequestStatus.Success");
                        m_saveBundleMetadata = updated;
                        m_currentSaveBundle = data;
                    } else {
                        LogCommitFailure(commit);
                    }
                    if (completion) completion(commit == SavedGameRequestStatus::Success);
                });
        });
}

// Works in two steps, open and then read, and completion gets the outcome of the last step
// reached. A failed open gives false and no bytes; a failed read gives false with whatever bytes
// the client passed.
void GameServices::OpenSavedGame(const std::string& filename,
                                 std::function<void(bool, const std::vector<uint8_t>&)> completion) {
    LogLine("ENTER OpenSavedGame");
    LogLine("Executing PlayGamesPlatform.Instance.SavedGame");
    ISavedGameClient* savedGameClient = Client().SavedGame();
    LogLine("Done with PlayGamesPlatform.Instance.SavedGame");
    if (!savedGameClient) {
        engine::Log::Error("OpenSavedGame savedGameClient is null, cannot save game in the cloud.");
        return;
    }
    LogLine("Run savedGameClient.OpenWithAutomaticConflictResolution");
    // Catches what is thrown during the call itself, including by callbacks the client runs before
    // returning. A callback that runs later is outside this block.
    try {
        savedGameClient->OpenWithAutomaticConflictResolution(
            filename, kSource, kStrategy, [completion](SavedGameRequestStatus status, SavedGameHandle game) {
                if (status == SavedGameRequestStatus::Success) {
                    LogLine("OpenSavedGame Success. Ready to load the data.");
                    LoadGameData(game, [completion](SavedGameRequestStatus read, const std::vector<uint8_t>& bytes) {
                        LogLine("callback.Invoke with data");
                        if (completion) completion(read == SavedGameRequestStatus::Success, bytes);
                    });
                } else {
                    std::string name = SavedGameRequestStatusName(status);
                    // A status without a name is logged as its number, so this line always shows
                    // which one it was.
                    LogLine("OpenSavedGame NO Success. Status: " +
                            (name.empty() ? std::to_string(static_cast<int>(status)) : name));
                    LogLine("callback.Invoke with NO data");
                    if (completion) completion(false, {});
                }
            });
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    }
    LogLine("EXIT OpenSavedGame");
}

void GameServices::LoadGameData(SavedGameHandle game,
                                std::function<void(SavedGameRequestStatus, const std::vector<uint8_t>&)> completion) {
    ISavedGameClient* savedGameClient = Client().SavedGame();
    if (!savedGameClient) {
        // A missing client is reported as a failed read, so the waiting caller still gets an
        // answer.
        if (completion) completion(SavedGameRequestStatus::InternalError, {});
        return;
    }
    savedGameClient->ReadBinaryData(std::move(game), std::move(completion));
}

void GameServices::ShowSavedGameUi() {
    ISavedGameClient* savedGameClient = Client().SavedGame();
    if (!savedGameClient) {
        engine::Log::Error("ShowSavedGameUi savedGameClient is null, no saved game can be selected.");
        return;
    }
    // The choice is only logged: the chosen handle is ignored and no game is loaded from it.
    savedGameClient->ShowSelectSavedGameUI("Select saved game", 1, true, true,
                                           [](SelectUIStatus status, SavedGameHandle) {
                                               LogLine(status == SelectUIStatus::SavedGameSelected
                                                           ? "ShowSavedGameUi Success!"
                                                           : "ShowSavedGameUi Cancel or Error!");
                                           });
}

void GameServices::DeleteGameData(const std::string& filename) {
    ISavedGameClient* savedGameClient = Client().SavedGame();
    if (!savedGameClient) return;
    // Delete takes a handle, not a name, so the file is opened first. If that fails, nothing is
    // deleted and nothing is logged here.
    savedGameClient->OpenWithAutomaticConflictResolution(
        filename, kSource, kStrategy, [savedGameClient](SavedGameRequestStatus status, SavedGameHandle game) {
            if (status == SavedGameRequestStatus::Success) savedGameClient->Delete(game);
        });
}

}  // namespace Oxlumen::Gaming
