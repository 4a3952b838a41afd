#pragma once
#include <functional>
#include <memory>
#include <string>

namespace Oxlumen::Gaming {

// Sign-in statuses of the service.
enum class SignInStatus : int { Success = 0, UiSignInRequired = 1, DeveloperError = 2, NetworkError = 3,
                                InternalError = 4, Canceled = 5, AlreadyInProgress = 6, Failed = 7,
                                NotAuthenticated = 8 };
enum class SignInInteractivity : int { CanPromptAlways = 1, CanPromptOnce = 2 };

std::string SignInStatusName(SignInStatus status);

// The service client behind GameServices. The default one is a local stand-in
// that signs in at once and never touches the network; a real client or a
// test double replaces it.
class IGameServicesClient {
public:
    virtual ~IGameServicesClient() = default;
    virtual void Initialize(bool debugLogEnabled) = 0;
    // Calls done exactly once with the sign-in status.
    virtual void Authenticate(SignInInteractivity interactivity, std::function<void(SignInStatus)> done) = 0;
    virtual void SignOut() = 0;
    // The service's own screens; the local stand-in has none yet.
    virtual void ShowAchievementsUI() {}
    virtual void ShowLeaderboardUI(const std::string& leaderBoardId) {}
};

// The one static wrapper around the platform game service: initialization,
// sign-in and sign-out.
class GameServices {
public:
    using ConnectCallback = std::function<void(bool success, const std::string& status)>;

    static inline bool IsConnected = false;
    static inline bool IsInitialized = false;
    static inline bool DebugLogEnabled = false;

    static void Initialize();
    // Does nothing when already connected: no completion follows.
    static void Connect(bool automaticSignIn, ConnectCallback callback);
    static void Disconnect();
    // The service's achievements screen and a leaderboard's screen, for a
    // signed-in player; otherwise a log line.
    static void ShowAchievements();
    static void ShowLeaderBoard(const std::string& leaderBoardId);

    // Installs the client (null: the local stand-in) and forgets the state.
    static void SetClient(std::shared_ptr<IGameServicesClient> client);
    static IGameServicesClient& Client();
};

}  // namespace Oxlumen::Gaming
