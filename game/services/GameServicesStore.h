#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Clock.h"

struct sqlite3;

namespace Oxlumen::Gaming {

// The local provider's database: the player's profile, achievements, the
// leaderboard entries and the saved games, in one SQLite file in the data
// folder. Every change is one transaction, so a kill at any moment leaves
// the last committed state. The schema is versioned: a file of a newer
// version is refused and left untouched; a damaged file is kept aside under
// a new name and never deleted.
class GameServicesStore {
public:
    static constexpr int kSchemaVersion = 1;
    static constexpr const char* kFileName = "gameservices.sqlite";

    enum class OpenResult { Opened, Newer, Damaged, Failed };

    struct AchievementState {
        std::string id;
        int32_t steps = 0;
        double percent = 0;
        bool unlocked = false;
        std::optional<engine::DateTime> unlockedAt;
    };
    struct ScoreRow {
        std::string board;
        std::string player;
        int64_t value = 0;
        engine::DateTime date;
    };
    struct SavedGameRow {
        std::string name;
        std::string description;
        engine::TimeSpan played;
        engine::DateTime modified;
        std::vector<uint8_t> cover;
        std::vector<uint8_t> data;
    };

    GameServicesStore() = default;
    GameServicesStore(const GameServicesStore&) = delete;
    GameServicesStore& operator=(const GameServicesStore&) = delete;
    ~GameServicesStore();

    // Opens or creates the file. On anything but Opened the store stays
    // closed and *message says why in words for the log.
    OpenResult Open(const std::string& path, std::string* message);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }

    // Runs body inside one write transaction; commits when it returns true,
    // rolls back otherwise. False (and *error) when it did not commit.
    bool Transaction(const std::function<bool(std::string* error)>& body, std::string* error);

    // Reads yield none or empty on failure (logged); writes report it.
    std::optional<std::string> PlayerName();
    bool SetPlayerName(const std::string& name, std::string* error);

    std::optional<AchievementState> Achievement(const std::string& id);
    std::vector<AchievementState> Achievements();
    bool PutAchievement(const AchievementState& state, std::string* error);

    // The best value of a board so far, none when it has no entry.
    std::optional<int64_t> BestScore(const std::string& board, const std::string& player);
    bool AddScore(const ScoreRow& row, std::string* error);
    // Best first; at most limit entries.
    std::vector<ScoreRow> Scores(const std::string& board, int limit);

    std::optional<SavedGameRow> SavedGame(const std::string& name);
    // Every saved game without its data and cover, newest first.
    std::vector<SavedGameRow> SavedGames();
    bool PutSavedGame(const SavedGameRow& row, std::string* error);
    bool DeleteSavedGame(const std::string& name, std::string* error);

private:
    bool Exec(const char* sql, std::string* error);
    bool CreateSchema(std::string* error);
    std::string LastError() const;

    sqlite3* db_ = nullptr;
    std::string path_;
};

}  // namespace Oxlumen::Gaming
