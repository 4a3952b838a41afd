/*
 * Shows the game services' screens as windows: the list, leaderboard and saved-game calls open a
 * named window through one helper, find the content component inside it and hand over the data. If
 * that fails nothing is shown, but the saved-game chooser still answers its caller. A second path,
 * for layout checks, maps a window name to the service or advert call that leads to that window,
 * so the check covers the way there as well as the layout.
 */
#include "ui/LocalServicesScreens.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "progress/SettingsInfo.h"
#include "services/Advertisement.h"
#include "services/GameServices.h"
#include "ui/AchievementsScreen.h"
#include "ui/LeaderboardScreen.h"
#include "ui/LeaderboardsScreen.h"
#include "ui/LocalSignInPrompt.h"
#include "ui/SavedGamesScreen.h"
#include "ui/UIWindow.h"
#include "ui/WindowManager.h"

using namespace Oxlumen::Gaming;

namespace {
// The window's content component, or null (logged by the manager) when it cannot be built.
template <class T>
T* Open(const char* window, const std::string& title) {
    UIWindow* w = WindowManager::OpenWindow(WindowType::Custom, -1, window, title);
    T* content = w ? w->gameObject()->GetComponentInChildren<T>() : nullptr;
    // The window stays open in this case; the caller gets null and puts no data into it.
    if (w && !content) engine::Log::Error(std::string("the window Windows/") + window + " has no content to show");
    return content;
}
}  // namespace

void LocalServicesScreens::ShowAchievements(const std::vector<AchievementView>& achievements) {
    if (auto* s = Open<AchievementsScreen>(kAchievementsWindow, "ACHIEVEMENTS")) s->Show(achievements);
}

void LocalServicesScreens::OpenLeaderboard(const LeaderboardView& leaderboard) {
    if (auto* s = Open<LeaderboardScreen>(kLeaderboardWindow, leaderboard.name)) s->Show(leaderboard);
}

void LocalServicesScreens::ShowLeaderboard(const LeaderboardView& leaderboard) { OpenLeaderboard(leaderboard); }

void LocalServicesScreens::ShowLeaderboards(const std::vector<LeaderboardView>& leaderboards) {
    if (auto* s = Open<LeaderboardsScreen>(kLeaderboardsWindow, "LEADERBOARDS")) s->Show(leaderboards);
}

void LocalServicesScreens::ChooseSavedGame(const std::string& title, const std::vector<SavedGameMetadata>& savedGames,
                                           bool allowCreate, bool allowDelete,
                                           std::function<void(std::optional<std::string>)> done) {
    auto* s = Open<SavedGamesScreen>(kSavedGamesWindow, title);
    // The caller hears back even when no chooser can be shown: nullopt stands for no file chosen.
    if (!s) return done(std::nullopt);
    s->Show(title, savedGames, allowCreate, allowDelete, std::move(done));
}

void LocalServicesScreens::ShowNotice(const std::string& title, const std::string& text) {
    // The manager takes the text first and the title second, the reverse of this method's order.
    GameManager::ShowGameServicesNotSuccessfulWindow(text, title);
}

bool LocalServicesScreens::IsScreenWindow(const std::string& name) {
    // This list and the branches of OpenForCheck must agree: a name added only here would fall
    // through to the last branch there and show an advert.
    for (const char* n : {LocalSignInPrompt::kWindow, kAchievementsWindow, kLeaderboardWindow, kLeaderboardsWindow,
                          kSavedGamesWindow, "AdvertWindow"})
        if (name == n) return true;
    return false;
}

bool LocalServicesScreens::OpenForCheck(const std::string& name) {
    if (!IsScreenWindow(name)) return false;
    if (name == LocalSignInPrompt::kWindow) {
        // A sign-in on request always asks; signed in already, sign out first.
        if (GameServices::IsConnected) GameManager::DisconnectFromGameServices();
        GameManager::ConnectToGameServices(false);
    } else if (name == kAchievementsWindow) {
        GameServices::ShowAchievements();
    } else if (name == kLeaderboardWindow) {
        // Game data or settings may not exist yet; the id passed on is then empty.
        SettingsInfo* s = GameManager::gameData ? GameManager::gameData->settingsInfo.get() : nullptr;
        GameServices::ShowLeaderBoard(s ? s->GetLeaderBoardId() : std::string());
    } else if (name == kLeaderboardsWindow) {
        GameServices::ShowLeaderBoard();
    } else if (name == kSavedGamesWindow) {
        GameServices::ShowSavedGameUi();
    } else {
        // Just "AdvertWindow" is left for this branch, as IsScreenWindow has turned unlisted names
        // away. The callback ignores the advert's outcome.
        Oxlumen::NabberNed::Adverts::Advertisement::Service().Show(::Globals::AdsSkippableVideoId, [](auto) {});
    }
    // True means that the name was known and its call was made, not that a window opened.
    return true;
}
