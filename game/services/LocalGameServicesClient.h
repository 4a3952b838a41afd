#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/GameServices.h"
#include "services/GameServicesStore.h"
#include "services/SignInPrompt.h"

namespace Oxlumen::Gaming {

// The game service of this desktop build: everything happens on this
// machine, in the store database in the data folder. Sign-in asks the
// player's name through the sign-in prompt; the achievements, leaderboards
// and saved-game selection are shown through the installed screens.
// Completions are called before the call returns.
class LocalGameServicesClient : public IGameServicesClient {
public:
    struct AchievementDefinition {
        std::string id;
        std::string name;
        std::string description;
        std::string icon;  // optional: the sprite its screen shows
        bool incremental = false;
        int32_t totalSteps = 0;
    };
    struct LeaderboardDefinition {
        std::string id;
        std::string name;
    };
    struct Catalogue {
        std::vector<AchievementDefinition> achievements;
        std::vector<LeaderboardDefinition> leaderboards;
    };
    static constexpr const char* kCatalogueFile = "services/achievements.json";
    // Longest player name kept, in bytes.
    static constexpr size_t kMaxNameBytes = 32;
    // Largest saved game taken, as the platform service allows.
    static constexpr size_t kMaxSavedGameBytes = 3u << 20;
    static constexpr size_t kMaxCoverBytes = 800u << 10;

    // The catalogue from the game's data; storePath empty: the store file in
    // the data folder at the time of sign-in.
    LocalGameServicesClient();
    LocalGameServicesClient(Catalogue catalogue, std::string storePath);
    ~LocalGameServicesClient() override;

    // The UI's sign-in window and service screens, for every local client.
    static void SetSignInPrompt(std::shared_ptr<SignInPrompt> prompt);
    static void SetScreens(std::shared_ptr<IGameServicesScreens> screens);
    // The installed ones (null when none), for the other providers.
    static std::shared_ptr<SignInPrompt> InstalledSignInPrompt();
    static std::shared_ptr<IGameServicesScreens> InstalledScreens();
    // The name the sign-in suggests: the system's user name, or "Player".
    static std::string SystemUserName();
    // A name as it is kept: no control characters, trimmed, at most
    // kMaxNameBytes of whole characters; empty when nothing is left.
    static std::string CleanName(const std::string& name);
    // What a screen shows of an achievement before its state is known.
    static AchievementView ViewOf(const AchievementDefinition& def);
    // Reads the catalogue; on a bad file, the error names the file and field.
    static std::optional<Catalogue> LoadCatalogue(const std::string& path, std::string* error);

    void Initialize(bool debugLogEnabled) override;
    void Authenticate(SignInInteractivity interactivity, std::function<void(SignInStatus)> done) override;
    void SignOut() override;
    bool NeedsNetwork() const override { return false; }
    bool IsAuthenticated() const override { return signedIn_; }

    void ReportProgress(const std::string& achievementId, double percent, std::function<void(bool)> done) override;
    void IncrementAchievement(const std::string& achievementId, int32_t steps, std::function<void(bool)> done) override;
    using IGameServicesClient::ReportScore;
    void ReportScore(int64_t score, const std::string& board, std::function<void(bool)> done) override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI(const std::string& leaderboardId) override;
    void ShowAllLeaderboardsUI() override;
    std::vector<AchievementView> LoadAchievements() override;
    LeaderboardView LoadLeaderboard(const std::string& leaderboardId) override;
    ISavedGameClient* SavedGame() override;
    std::optional<SignInTrouble> LastSignInTrouble() const override { return trouble_; }

    const std::string& playerName() const { return playerName_; }
    const Catalogue& catalogue() const { return catalogue_; }
    GameServicesStore& store() { return store_; }
    std::string StorePath() const;

private:
    class SavedGames;
    const AchievementDefinition* FindAchievement(const std::string& id) const;
    const LeaderboardDefinition* FindLeaderboard(const std::string& id) const;
    bool OpenStore();
    // After damage was set aside while signed in, the next operation starts
    // a new store with the player's name.
    void ReopenIfLost();
    void OnStoreDamaged();
    void FinishSignIn(const std::string& name, const std::function<void(SignInStatus)>& done);
    bool UpdateAchievement(const AchievementDefinition& def, int32_t addSteps, double percent);

    Catalogue catalogue_;
    std::string storePath_;
    GameServicesStore store_;
    bool signedIn_ = false;
    bool asking_ = false;
    std::string playerName_;
    std::optional<SignInTrouble> trouble_;
    bool storeLost_ = false;  // set aside while signed in; the next operation starts a new one
    std::unique_ptr<SavedGames> savedGames_;
    // Expires with the client, so an answer that comes late finds it gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Oxlumen::Gaming
