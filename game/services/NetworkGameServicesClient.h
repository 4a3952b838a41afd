#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/Http.h"
#include "services/GameServices.h"
#include "services/LocalGameServicesClient.h"
#include "services/NetworkStore.h"

namespace Oxlumen::Gaming {

// The game service on our own server (nabber-server). The account (player
// and bearer token) lives in the network store in the data folder; every
// submission goes to that store's outbox first and leaves it only when the
// server took it, or refused it for good. Without an answer it waits and goes
// again when the server is reachable. The token is never logged or shown.
// Completions come from the transport's answers, on the main thread.
class NetworkGameServicesClient : public IGameServicesClient, public ICloudRecord {
public:
    using Transport = std::function<void(engine::HttpRequest, engine::Http::Done)>;
    using Catalogue = LocalGameServicesClient::Catalogue;
    // Seconds between tries while submissions wait and the server does not answer.
    static constexpr double kRetrySeconds = 30.0;
    static constexpr int kBoardRows = 25;

    // Only http and https addresses name a server.
    static bool ValidUrl(const std::string& url);

    // The catalogue from the game's data, the store in the data folder and
    // engine::Http. storePath and send empty: those defaults.
    explicit NetworkGameServicesClient(std::string url, std::string storePath = {}, Transport send = {});
    NetworkGameServicesClient(std::string url, Catalogue catalogue, std::string storePath, Transport send);
    ~NetworkGameServicesClient() override;

    void Initialize(bool debugLogEnabled) override;
    void Authenticate(SignInInteractivity interactivity, std::function<void(SignInStatus)> done) override;
    void SignOut() override;
    bool NeedsNetwork() const override { return true; }
    bool IsAuthenticated() const override { return signedIn_; }

    void ReportProgress(const std::string& achievementId, double percent, std::function<void(bool)> done) override;
    void IncrementAchievement(const std::string& achievementId, int32_t steps, std::function<void(bool)> done) override;
    void ReportScore(int64_t score, const std::string& board, std::function<void(bool)> done) override;
    void ReportScore(const Score& score, std::function<void(bool)> done) override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI(const std::string& leaderboardId) override;
    void ShowAllLeaderboardsUI() override;
    std::vector<AchievementView> LoadAchievements() override;
    LeaderboardView LoadLeaderboard(const std::string& leaderboardId) override;
    std::optional<SignInTrouble> LastSignInTrouble() const override { return trouble_; }
    ICloudRecord* CloudRecord() override { return signedIn_ ? this : nullptr; }

    bool CanLinkDevices() const override { return true; }
    void CreateLinkCode(std::function<void(bool ok, const std::string& codeOrReason)> done) override;
    void ClaimLinkCode(const std::string& code, std::function<void(bool ok, const std::string& reason)> done) override;

    // ---- the record's copy ----
    std::string Account() const override;
    void Read(const std::string& slot,
              std::function<void(CloudStatus, const std::vector<uint8_t>& bytes, int64_t revision)> done) override;
    void Write(const std::string& slot, const std::vector<uint8_t>& bytes, int64_t baseRevision,
               std::function<void(CloudStatus, int64_t revision)> done) override;
    void SetOnlineHandler(std::function<void()> handler) override { onOnline_ = std::move(handler); }

    // Sends what waits when a try is due (the frame calls it).
    void Pump();
    // The server answered again (the reachability probe): send what waits now.
    void OnReachable();
    int64_t Queued();
    const std::string& url() const { return url_; }
    int64_t player() const { return account_ ? account_->player : 0; }
    const std::string& playerName() const { return playerName_; }
    std::string StorePath() const;

private:
    using Answer = std::function<void(const engine::HttpResponse&)>;
    void Request(const std::string& method, const std::string& path, std::string body, bool withToken, Answer answer,
                 std::vector<std::pair<std::string, std::string>> headers = {});
    bool OpenStore();
    void Register(const std::string& name, const std::function<void(SignInStatus)>& done);
    void CheckToken();
    // The server's UTC time for the daily reward.
    void FetchTime();
    void SignedIn(bool fresh);
    void ForgetAccount(const std::string& why);
    // Writes the submission to the outbox, then sends what waits.
    void Submit(const std::string& path, std::string body, std::function<void(bool)> done);
    void Flush(std::function<void()> then = {});
    void SendNext();
    void Answered(const engine::HttpResponse& r);
    void Unanswered();
    void FailWaiting();
    void Online();
    void FetchBoard(const std::string& board, std::function<void(bool)> then);
    void FetchAchievements(std::function<void(bool)> then);
    const LocalGameServicesClient::AchievementDefinition* FindAchievement(const std::string& id) const;
    const LocalGameServicesClient::LeaderboardDefinition* FindLeaderboard(const std::string& id) const;

    std::string url_;
    Catalogue catalogue_;
    std::string storePath_;
    Transport send_;
    NetworkStore store_;
    std::optional<NetworkStore::Account> account_;
    bool signedIn_ = false;
    bool asking_ = false;
    std::string playerName_;
    std::optional<SignInTrouble> trouble_;
    std::function<void()> onOnline_;
    // The outbox: one entry in flight at a time, in order.
    bool sending_ = false;
    bool offline_ = false;  // the last request had no answer (or 5xx / 429)
    double retryAt_ = 0;    // seconds on the steady clock
    std::map<int64_t, std::function<void(bool)>> waiting_;  // completions of this run's submissions
    std::vector<std::function<void()>> afterFlush_;
    // What the screens showed last.
    std::map<std::string, LeaderboardView> boards_;
    std::optional<std::vector<AchievementView>> achievements_;
    int hook_ = -1;
    // Expires with the client, so an answer that comes late finds it gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Oxlumen::Gaming
