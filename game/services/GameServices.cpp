#include "services/GameServices.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace Oxlumen::Gaming {

namespace {

class LocalGameServicesClient : public IGameServicesClient {
public:
    void Initialize(bool) override {}
    void Authenticate(SignInInteractivity, std::function<void(SignInStatus)> done) override { done(SignInStatus::Success); }
    void SignOut() override {}
};

std::shared_ptr<IGameServicesClient>& ClientSlot() {
    static std::shared_ptr<IGameServicesClient> client = std::make_shared<LocalGameServicesClient>();
    return client;
}

}  // namespace

std::string SignInStatusName(SignInStatus status) {
    static const char* names[] = {"Success", "UiSignInRequired", "DeveloperError", "NetworkError", "InternalError",
                                  "Canceled", "AlreadyInProgress", "Failed", "NotAuthenticated"};
    int v = static_cast<int>(status);
    return v >= 0 && v <= 8 ? names[v] : std::to_string(v);
}

void GameServices::SetClient(std::shared_ptr<IGameServicesClient> client) {
    ClientSlot() = client ? std::move(client) : std::make_shared<LocalGameServicesClient>();
    IsConnected = false;
    IsInitialized = false;
}

IGameServicesClient& GameServices::Client() { return *ClientSlot(); }

void GameServices::Initialize() {
    if (IsInitialized) return;
    Client().Initialize(DebugLogEnabled);
    IsInitialized = true;
}

void GameServices::Connect(bool automaticSignIn, ConnectCallback callback) {
    if (IsConnected) return;
    auto interactivity = automaticSignIn ? SignInInteractivity::CanPromptOnce : SignInInteractivity::CanPromptAlways;
    Client().Authenticate(interactivity, [callback](SignInStatus status) {
        int v = static_cast<int>(status);
        std::string name = SignInStatusName(status);
        std::string text = engine::Format::Compose("SignInStatus.Success: {0}", {name});
        if (v >= 0 && v <= 8 && callback) callback(status == SignInStatus::Success, text);
        engine::Log::Info("OXLUMEN-LOG - PlayGamesPlatform.Instance.Authenticate result == " + name);
        engine::Log::Info("OXLUMEN-LOG - PlayGamesPlatform.Instance.Authenticate success == " +
                          engine::Format::Bool(status == SignInStatus::Success));
        IsConnected = status == SignInStatus::Success;
    });
}

void GameServices::Disconnect() {
    if (!IsConnected) return;
    Client().SignOut();
    IsConnected = false;
}

void GameServices::ShowAchievements() {
    if (IsConnected) Client().ShowAchievementsUI();
    else engine::Log::Info("OXLUMEN-LOG - User is not authenticated to Google Play Game Services.");
}

void GameServices::ShowLeaderBoard(const std::string& leaderBoardId) {
    if (IsConnected) Client().ShowLeaderboardUI(leaderBoardId);
    else engine::Log::Info("OXLUMEN-LOG - Unable to connect to Google Play Game Services.");
}

}  // namespace Oxlumen::Gaming
