#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "progress/Achievement.h"
#include "services/GameServicesScreens.h"
#include "services/ICloudRecord.h"
#include "services/ISavedGameClient.h"
#include "services/SaveGameData.h"
#include "services/Score.h"

namespace Oxlumen::Gaming {

// Sign-in statuses of the service.
enum class SignInStatus : int { Success = 0, UiSignInRequired = 1, DeveloperError = 2, NetworkError = 3,
                                InternalError = 4, Canceled = 5, AlreadyInProgress = 6, Failed = 7,
                                NotAuthenticated = 8 };
enum class SignInInteractivity : int { CanPromptAlways = 1, CanPromptOnce = 2 };

// Why a sign-in failed, in the player's words (lines short enough for the
// notice window). keepOptIn: the cause lies outside the player's choice and
// passes or can be put right (another copy holding the records, a read-only
// file, records of a newer version), so the player stays opted in and the
// next start signs in again.
struct SignInTrouble {
    std::string notice;
    bool keepOptIn = false;
};

std::string SignInStatusName(SignInStatus status);

// The service client behind GameServices. The game's default is the local
// provider (LocalGameServicesClient); a network client or a test double
// replaces it. Only the sign-in is required; everything else has a default
// that fails the way a service without that feature would.
class IGameServicesClient {
public:
    virtual ~IGameServicesClient() = default;
    virtual void Initialize(bool debugLogEnabled) = 0;
    // Calls done exactly once with the sign-in status.
    virtual void Authenticate(SignInInteractivity interactivity, std::function<void(SignInStatus)> done) = 0;
    virtual void SignOut() = 0;

    // Whether the client must reach the internet to work; one that does not
    // is always reachable, and the gates do not ask Connectivity for it.
    virtual bool NeedsNetwork() const { return true; }
    // The local user's authenticated flag.
    virtual bool IsAuthenticated() const { return false; }

    // Each completion is called once with whether the service took the report.
    virtual void ReportProgress(const std::string& achievementId, double percent, std::function<void(bool)> done) {
        if (done) done(false);
    }
    virtual void IncrementAchievement(const std::string& achievementId, int32_t steps, std::function<void(bool)> done) {
        if (done) done(false);
    }
    virtual void ReportScore(int64_t score, const std::string& board, std::function<void(bool)> done) {
        if (done) done(false);
    }
    // The whole score, for a service that checks the value against its level.
    virtual void ReportScore(const Score& score, std::function<void(bool)> done) {
        ReportScore(score.Value, score.Board, std::move(done));
    }
    virtual void ShowAchievementsUI() {}
    virtual void ShowLeaderboardUI(const std::string& leaderboardId) {}
    virtual void ShowAllLeaderboardsUI() {}

    // What the screens show: the achievements with their state, and a
    // leaderboard's entries. Empty when the player is not signed in.
    virtual std::vector<AchievementView> LoadAchievements() { return {}; }
    virtual LeaderboardView LoadLeaderboard(const std::string& leaderboardId) { return {leaderboardId, {}, {}}; }

    // The saved-game client, or null when saved games are unavailable.
    virtual ISavedGameClient* SavedGame() { return nullptr; }

    // What made the last sign-in fail, when the client can tell more than
    // its status; none after a success or a plain refusal.
    virtual std::optional<SignInTrouble> LastSignInTrouble() const { return std::nullopt; }

    // The progress record's copy across devices, or null when the provider
    // keeps none (the local provider).
    virtual ICloudRecord* CloudRecord() { return nullptr; }

    // Linking a second device to this player: one device asks for a short
    // code and shows it, the other claims it and from then on signs in as the
    // same player. done gets the code (or the claim's success) and, on
    // failure, a short reason in the player's words.
    virtual bool CanLinkDevices() const { return false; }
    virtual void CreateLinkCode(std::function<void(bool ok, const std::string& codeOrReason)> done) {
        if (done) done(false, "NOT AVAILABLE");
    }
    virtual void ClaimLinkCode(const std::string& code, std::function<void(bool ok, const std::string& reason)> done) {
        if (done) done(false, "NOT AVAILABLE");
    }
};

// The one static wrapper around the platform game service: initialization,
// sign-in and sign-out, achievement and score reports, the service's screens
// and saved games.
class GameServices {
public:
    using ConnectCallback = std::function<void(bool success, const std::string& status)>;

    // The activated client, set by Initialize.
    static inline std::shared_ptr<IGameServicesClient> playGamesPlatform;
    static inline bool IsConnected = false;
    static inline bool IsInitialized = false;
    static inline bool DebugLogEnabled = false;
    // The saved game last opened for writing or committed, and the description
    // of the last successful commit.
    static inline SavedGameHandle m_saveBundleMetadata;
    static inline std::shared_ptr<SaveGameData> m_currentSaveBundle;

    static void Initialize();
    // Does nothing when already connected: no completion follows.
    static void Connect(bool automaticSignIn, ConnectCallback callback);
    static void Disconnect();
    // Forgets this run's sign-in and saved game, keeping the client (a new run; tests).
    static void ForgetConnection();

    // Whether the active provider can be reached: always for a local one,
    // the internet probe's last answer for one that needs the network. The
    // online buttons, the daily rewards and the shop ask this.
    static bool IsReachable();
    // The same before the first frame: waits for the probe's answer (at most
    // its time-out) when the provider needs the network.
    static bool IsReachableAtStartUp();

    // ---- achievements and leaderboards ----
    static void ReportProgress(const AchievementList& achievements);
    static void ReportScore(const Score& score);
    static void ShowAchievements();
    static void ShowLeaderBoard(const std::string& leaderBoardId);
    static void ShowLeaderBoard();

    // ---- saved games ----
    static void SaveGame(const SaveGameData& saveGameData, const std::vector<uint8_t>& dataToSave,
                         std::function<void(bool)> completion);
    static void OpenSavedGame(const std::string& filename,
                              std::function<void(bool, const std::vector<uint8_t>&)> completion);
    static void LoadGameData(SavedGameHandle game,
                             std::function<void(SavedGameRequestStatus, const std::vector<uint8_t>&)> completion);
    static void ShowSavedGameUi();
    static void DeleteGameData(const std::string& filename);

    // Installs the client (null: a new local provider) and forgets the state.
    static void SetClient(std::shared_ptr<IGameServicesClient> client);
    static IGameServicesClient& Client();
};

}  // namespace Oxlumen::Gaming
