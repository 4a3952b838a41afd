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
// version is refused and left untouched; a file that fails SQLite's own
// integrity check, on opening or on any later statement, is kept aside under
// a new name and never deleted. Another process's lock is waited for (at
// most busyTimeoutMs per statement) and then reported, never taken for damage.
class GameServicesStore {
public:
    static constexpr int kSchemaVersion = 1;
    static constexpr const char* kFileName = "gameservices.sqlite";
    // Bounded: the game's only thread waits with it (the browser has no others).
    static inline int busyTimeoutMs = 2000;

    enum class OpenResult { Opened, Newer, Damaged, Locked, ReadOnly, Failed };
    // Why the last read or write failed.
    enum class Problem { None, Locked, ReadOnly, Damaged, Failed };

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
    // closed and *message says why in words for the log. Damaged: the file
    // was moved to asidePath().
    OpenResult Open(const std::string& path, std::string* message);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }
    // Where the last damaged file went.
    const std::string& asidePath() const { return aside_; }
    // The cause of the last failed read or write (None after a success).
    Problem LastProblem() const { return problem_; }
    // Called when a statement after the opening finds the file damaged: by
    // then the store is closed and the file kept aside; message says where.
    void SetDamageHandler(std::function<void(const std::string& message)> handler) { onDamaged_ = std::move(handler); }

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
    class Statement;
    class Operation;
    bool Exec(const char* sql, std::string* error);
    bool CreateSchema(std::string* error);
    std::string LastError() const;
    // Every failing SQLite answer goes through here.
    void Note(int rc);
    void SetDamagedFileAside();
    void ReadFailed(const char* what) const;

    sqlite3* db_ = nullptr;
    std::string path_;
    std::string aside_;
    Problem problem_ = Problem::None;
    std::string problemText_;
    // The first corruption answer of the running operation.
    std::optional<std::string> damage_;
    int depth_ = 0;
    std::function<void(const std::string&)> onDamaged_;
};

}  // namespace Oxlumen::Gaming
