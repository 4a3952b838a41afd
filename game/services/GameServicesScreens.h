#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Clock.h"
#include "services/ISavedGameClient.h"

namespace Oxlumen::Gaming {

// One row of the achievements screen.
struct AchievementView {
    std::string id;
    std::string name;
    std::string description;
    std::string icon;  // sprite name; empty when the catalogue gives none
    bool incremental = false;
    bool unlocked = false;
    int32_t currentSteps = 0;  // incremental only
    int32_t totalSteps = 0;    // incremental only
    double percent = 0;        // 0..100, also for incremental ones
    std::optional<engine::DateTime> unlockedDate;
};

// One entry of a leaderboard: the player's best totals, best first.
struct LeaderboardEntry {
    int32_t rank = 0;  // 1 for the best
    std::string playerName;
    int64_t value = 0;
    engine::DateTime date;
};

struct LeaderboardView {
    std::string id;
    std::string name;
    std::vector<LeaderboardEntry> entries;
};

// The screens a platform service draws over the game. The game draws them
// itself for the local provider: the UI implements this and installs it with
// LocalGameServicesClient::SetScreens. Each call hands over what to show.
class IGameServicesScreens {
public:
    virtual ~IGameServicesScreens() = default;
    virtual void ShowAchievements(const std::vector<AchievementView>& achievements) = 0;
    virtual void ShowLeaderboard(const LeaderboardView& leaderboard) = 0;
    virtual void ShowLeaderboards(const std::vector<LeaderboardView>& leaderboards) = 0;
    // The saved-game selection: calls done once with the chosen saved game's
    // name, or with none when the player closed it.
    virtual void ChooseSavedGame(const std::string& title, const std::vector<SavedGameMetadata>& savedGames,
                                 bool allowCreate, bool allowDelete,
                                 std::function<void(std::optional<std::string> filename)> done) = 0;
    // Tells the player about a problem of the service outside a sign-in
    // (its records set aside while playing).
    virtual void ShowNotice(const std::string& title, const std::string& text) {}
};

}  // namespace Oxlumen::Gaming
