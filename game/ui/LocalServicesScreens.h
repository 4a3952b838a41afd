#pragma once
#include <string>

#include "services/GameServicesScreens.h"

// The local game services' screens, drawn by the game as windows on the
// current scene's window canvas: the achievements, one leaderboard, all
// leaderboards and the saved-game chooser.
class LocalServicesScreens : public Oxlumen::Gaming::IGameServicesScreens {
public:
    static constexpr const char* kAchievementsWindow = "AchievementsWindow";
    static constexpr const char* kLeaderboardWindow = "LeaderboardWindow";
    static constexpr const char* kLeaderboardsWindow = "LeaderboardsWindow";
    static constexpr const char* kSavedGamesWindow = "SavedGamesWindow";

    void ShowAchievements(const std::vector<Oxlumen::Gaming::AchievementView>& achievements) override;
    void ShowLeaderboard(const Oxlumen::Gaming::LeaderboardView& leaderboard) override;
    void ShowLeaderboards(const std::vector<Oxlumen::Gaming::LeaderboardView>& leaderboards) override;
    void ChooseSavedGame(const std::string& title, const std::vector<Oxlumen::Gaming::SavedGameMetadata>& savedGames,
                         bool allowCreate, bool allowDelete,
                         std::function<void(std::optional<std::string> filename)> done) override;
    void ShowNotice(const std::string& title, const std::string& text) override;

    static void OpenLeaderboard(const Oxlumen::Gaming::LeaderboardView& leaderboard);

    // For checking a screen's layout (--open-window): runs what the game does
    // to show the window of that name. False when the name is none of them.
    static bool IsScreenWindow(const std::string& name);
    static bool OpenForCheck(const std::string& name);
};
