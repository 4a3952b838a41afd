/*
 * Fetches achievements and leaderboard rows, checks each field of the answer and keeps the last
 * good result in achievements_ and boards_. The Load methods return that kept copy at once and
 * start a fetch whose result serves a later call. The Show methods wait for the fetch and then
 * draw from the same copy, falling back to older data when the fetch failed. A failed fetch passes
 * false to its callback and stores no new rows.
 */
#include "services/NetworkGameServicesClient.h"

// The network provider's screens: the achievements and leaderboards as the
// server last told them, fetched before a screen opens.
#include <memory>

#include "services/NetworkReplies.h"

namespace Oxlumen::Gaming {

using namespace network;

// The list is built from the catalogue, in its order, with the server's rows laid over it. An id
// the server leaves out keeps the view made by ViewOf, and an id the catalogue does not have is
// dropped.
void NetworkGameServicesClient::FetchAchievements(std::function<void(bool)> then) {
    if (!signedIn_ || !account_) return then(false);
    Request("GET", "/v1/achievements", "", true, [this, then](const engine::HttpResponse& r) {
        // A 401 means the token was refused, so the account is given up here; other failures leave
        // it alone and are just logged.
        if (r.status == 401) {
            ForgetAccount(Why(r));
            return then(false);
        }
        json j = Body(r);
        if (r.status != 200 || !j.contains("achievements") || !j["achievements"].is_array()) {
            Info("the achievements were not loaded: " + Why(r));
            return then(false);
        }
        std::map<std::string, json> rows;
        for (auto& a : j["achievements"])
            if (a.is_object() && a.contains("id") && a["id"].is_string()) rows[a["id"].get<std::string>()] = a;
        std::vector<AchievementView> out;
        for (auto& def : catalogue_.achievements) {
            AchievementView v = LocalGameServicesClient::ViewOf(def);
            if (auto it = rows.find(def.id); it != rows.end()) {
                const json& a = it->second;
                int64_t steps = a.value("steps", json(0)).is_number_integer() ? a["steps"].get<int64_t>() : 0;
                bool unlocked = a.contains("unlocked") && a["unlocked"].is_boolean() && a["unlocked"].get<bool>();
                if (def.incremental) {
                    // The clamp keeps a count outside the definition's range off the screen. With
                    // totalSteps 50, 20 steps give 40 percent, while 70 steps become 50 and count
                    // as unlocked even if the server's flag is not set.
                    v.currentSteps = static_cast<int32_t>(std::clamp<int64_t>(steps, 0, def.totalSteps));
                    unlocked = unlocked || v.currentSteps >= def.totalSteps;
                    v.percent = 100.0 * v.currentSteps / def.totalSteps;
                }
                v.unlocked = unlocked;
                if (unlocked) {
                    // Achievements without steps get their full percentage here, and an unlock
                    // flag from the server overrides a lower step count.
                    v.percent = 100.0;
                    if (a.contains("date") && a["date"].is_string()) v.unlockedDate = ParseDate(a["date"].get<std::string>());
                }
            }
            out.push_back(std::move(v));
        }
        achievements_ = std::move(out);
        then(true);
    });
}

// Takes two requests in sequence: the top rows, then the rows around the player. The first has to
// succeed; if the second fails, the board is still stored with the top rows and counts as loaded.
void NetworkGameServicesClient::FetchBoard(const std::string& board, std::function<void(bool)> then) {
    const auto* def = FindLeaderboard(board);
    if (!def || !signedIn_) return then(false);
    // False means there was no usable list, while an empty list is a success. A row that is not an
    // object is skipped, and a missing or mistyped field falls back to 0, empty text or MinValue
    // without losing the row.
    auto rows = [](const engine::HttpResponse& r, std::vector<LeaderboardEntry>& out) {
        json j = Body(r);
        if (r.status != 200 || !j.contains("rows") || !j["rows"].is_array()) return false;
        for (auto& row : j["rows"]) {
            if (!row.is_object()) continue;
            LeaderboardEntry e;
            e.rank = row.contains("rank") && row["rank"].is_number_integer() ? row["rank"].get<int32_t>() : 0;
            e.playerName = row.contains("name") && row["name"].is_string() ? row["name"].get<std::string>() : "";
            e.value = row.contains("score") && row["score"].is_number_integer() ? row["score"].get<int64_t>() : 0;
            e.date = row.contains("date") && row["date"].is_string() ? ParseDate(row["date"].get<std::string>())
                                                                      : engine::DateTime::MinValue();
            out.push_back(std::move(e));
        }
        return true;
    };
    std::string name = def->name;
    Request("GET", "/v1/leaderboards/" + board + "?limit=" + std::to_string(kBoardRows), "", false,
            [this, board, name, rows, then](const engine::HttpResponse& top) {
                // Shared because the second answer goes on filling this view after the first
                // callback has returned.
                auto view = std::make_shared<LeaderboardView>(LeaderboardView{board, name, {}});
                if (!rows(top, view->entries)) {
                    Info("the leaderboard " + board + " was not loaded: " + Why(top));
                    return then(false);
                }
                // The player's own neighbourhood, when it lies below the top rows.
                Request("GET", "/v1/leaderboards/" + board + "?around=me&limit=6", "", true,
                        [this, board, view, rows, then](const engine::HttpResponse& around) {
                            std::vector<LeaderboardEntry> near;
                            if (rows(around, near))
                                for (auto& e : near)
                                    if (std::none_of(view->entries.begin(), view->entries.end(),
                                                     [&](const LeaderboardEntry& t) { return t.rank == e.rank && t.playerName == e.playerName; }))
                                        view->entries.push_back(e);
                            // Stable, so players who share a rank stay in the order in which they
                            // were added.
                            std::stable_sort(view->entries.begin(), view->entries.end(),
                                             [](const LeaderboardEntry& a, const LeaderboardEntry& b) { return a.rank < b.rank; });
                            boards_[board] = *view;
                            then(true);
                        });
            });
}

std::vector<AchievementView> NetworkGameServicesClient::LoadAchievements() {
    if (!signedIn_) return {};
    // The result is ignored because a successful fetch stores the list itself. The return below
    // does not wait for it, so the first call can give an empty list.
    FetchAchievements([](bool) {});
    return achievements_.value_or(std::vector<AchievementView>{});
}

LeaderboardView NetworkGameServicesClient::LoadLeaderboard(const std::string& leaderboardId) {
    const auto* def = FindLeaderboard(leaderboardId);
    // An unknown board gets its id as its title, and no request is sent for it.
    if (!signedIn_ || !def) return {leaderboardId, def ? def->name : leaderboardId, {}};
    FetchBoard(leaderboardId, [](bool) {});
    auto it = boards_.find(leaderboardId);
    return it != boards_.end() ? it->second : LeaderboardView{leaderboardId, def->name, {}};
}

void NetworkGameServicesClient::ShowAchievementsUI() {
    FetchAchievements([this](bool fresh) {
        auto screens = LocalGameServicesClient::InstalledScreens();
        // The notice is for the case where there is nothing to show; after a failed fetch, an
        // earlier list is shown instead.
        if (!fresh && !achievements_) {
            if (screens) screens->ShowNotice("ACHIEVEMENTS", "The achievements cannot be loaded:\nthe server is not reachable.");
            return;
        }
        auto list = achievements_.value_or(std::vector<AchievementView>{});
        if (screens) return screens->ShowAchievements(list);
        Info("no achievements screen; " + std::to_string(list.size()) + " achievements");
    });
}

void NetworkGameServicesClient::ShowLeaderboardUI(const std::string& leaderboardId) {
    FetchBoard(leaderboardId, [this, leaderboardId](bool fresh) {
        auto screens = LocalGameServicesClient::InstalledScreens();
        auto it = boards_.find(leaderboardId);
        // A successful fetch stores its board before calling back, so a missing entry means that
        // this fetch failed and no earlier rows are held.
        if (it == boards_.end()) {
            if (screens) screens->ShowNotice("LEADERBOARD", "The leaderboard cannot be loaded:\nthe server is not reachable.");
            return;
        }
        // A copy, because the suffix added below would otherwise stay in boards_ and be added
        // again at each failed fetch.
        LeaderboardView view = it->second;
        if (!fresh) {
            // The title says the rows are the last ones loaded.
            view.name += " (offline)";
            Info("the leaderboard " + leaderboardId + " shows the last rows loaded");
        }
        if (screens) return screens->ShowLeaderboard(view);
        Info("no leaderboard screen; " + it->second.name + " has " + std::to_string(it->second.entries.size()) + " entries");
    });
}

void NetworkGameServicesClient::ShowAllLeaderboardsUI() {
    // Starts at the full count before the first fetch, since FetchBoard can call back immediately.
    // With three boards and nobody signed in, it goes 3, 2, 1, 0 inside the loop and the screen
    // opens once, at the end.
    auto left = std::make_shared<size_t>(catalogue_.leaderboards.size());
    auto show = [this] {
        std::vector<LeaderboardView> all;
        for (auto& def : catalogue_.leaderboards) {
            // A board that could not be loaded still takes its place, with its older rows or with
            // none.
            auto it = boards_.find(def.id);
            all.push_back(it != boards_.end() ? it->second : LeaderboardView{def.id, def.name, {}});
        }
        if (auto screens = LocalGameServicesClient::InstalledScreens()) screens->ShowLeaderboards(all);
    };
    // With no boards there would be no callback to open the screen.
    if (*left == 0) return show();
    for (auto& def : catalogue_.leaderboards)
        FetchBoard(def.id, [left, show](bool) {
            // Failures count down as well, so one board that cannot be loaded does not hold back
            // the others.
            if (--*left == 0) show();
        });
}

}  // namespace Oxlumen::Gaming
