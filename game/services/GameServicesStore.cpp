/*
 * Keeps the local provider's player name, achievements, scores and saved games in one SQLite file.
 * Open checks the file before use: it creates the schema in an empty one, leaves one from a newer
 * schema untouched and moves a damaged one aside. After that, reads prepare a Statement and copy
 * the rows out, and return an empty result when the store is closed. Writes report failure through
 * an error string; those that must be atomic go through Transaction, which either commits the
 * whole body or rolls it back.
 */
#include "services/GameServicesStore.h"

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "progress/SaveFile.h"

namespace Oxlumen::Gaming {

namespace {

// One prepared statement; every value goes in through a bound parameter.
class Statement {
public:
    // A failed prepare leaves stmt_ null. The Bind calls then do nothing and Step returns
    // SQLITE_ERROR, so a caller can chain calls and check only the end result.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    // Parameters count from 1, while the columns read below count from 0. SQLITE_TRANSIENT makes
    // SQLite take its own copy, so the value may go away before Step.
    Statement& Bind(int i, const std::string& v) {
        if (stmt_) sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int i, int64_t v) {
        if (stmt_) sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    Statement& Bind(int i, double v) {
        if (stmt_) sqlite3_bind_double(stmt_, i, v);
        return *this;
    }
    Statement& Bind(int i, const std::vector<uint8_t>& v) {
        // An empty blob is still a blob, not NULL.
        static const uint8_t none = 0;
        if (stmt_) sqlite3_bind_blob(stmt_, i, v.empty() ? &none : v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& BindNull(int i) {
        if (stmt_) sqlite3_bind_null(stmt_, i);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    // For statements that return no rows: SQLITE_ROW would count as a failure here.
    bool Done(std::string* error) {
        int rc = Step();
        if (rc == SQLITE_DONE) return true;
        if (error) *error = sqlite3_errmsg(db_);
        return false;
    }
    // The length comes from SQLite, so text with embedded zero bytes stays whole. NULL becomes an
    // empty string; where the difference matters, ask IsNull first.
    std::string Text(int col) const {
        auto* p = sqlite3_column_text(stmt_, col);
        return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt_, col)) : std::string();
    }
    int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    double Real(int col) const { return sqlite3_column_double(stmt_, col); }
    bool IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
    // SQLite returns a null pointer for a blob of length zero, so an empty blob and NULL both give
    // an empty vector.
    std::vector<uint8_t> Blob(int col) const {
        auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, col));
        int n = sqlite3_column_bytes(stmt_, col);
        return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// The tables store bare ticks without a kind, so dates have to be written in UTC for this to be
// right.
engine::DateTime Utc(int64_t ticks) { return {ticks, engine::DateTimeKind::Utc}; }

// Moves a damaged file (and its journal) aside, named as the save file's are;
// the new store starts empty.
bool KeepAside(const std::string& path, std::string* where, std::string* error) {
    // The connection must be closed before this runs. Failure to move the main file is an error;
    // failure to move a companion file is ignored.
    std::string aside = progress::AsideName(path, "unreadable");
    if (!engine::Storage::Rename(path, aside, error)) return false;
    // These belong to the old database. Left behind, they could be taken for the journal of the
    // new file with the same name.
    for (const char* extra : {"-journal", "-wal", "-shm"})
        if (engine::Storage::Exists(path + extra)) engine::Storage::Rename(path + extra, aside + extra, nullptr);
    *where = aside;
    return true;
}

// The CHECK limits profile to a single row. scores has no key, so each report adds a row, and its
// index serves the lookup by board with the highest value first. unlocked_at may be NULL, meaning
// that no unlock date is known. A change here must go along with kSchemaVersion and kTables.
constexpr const char* kSchema = R"sql(
CREATE TABLE profile (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    player_name TEXT NOT NULL
);
CREATE TABLE achievements (
    id TEXT PRIMARY KEY,
    steps INTEGER NOT NULL DEFAULT 0,
    percent REAL NOT NULL DEFAULT 0,
    unlocked INTEGER NOT NULL DEFAULT 0,
    unlocked_at INTEGER
);
CREATE TABLE scores (
    board TEXT NOT NULL,
    player TEXT NOT NULL,
    value INTEGER NOT NULL,
    achieved_at INTEGER NOT NULL
);
CREATE INDEX scores_by_board ON scores (board, value DESC);
CREATE TABLE saved_games (
    name TEXT PRIMARY KEY,
    description TEXT NOT NULL,
    played INTEGER NOT NULL,
    modified INTEGER NOT NULL,
    cover BLOB NOT NULL,
    data BLOB NOT NULL
);
)sql";

constexpr const char* kTables[] = {"profile", "achievements", "scores", "saved_games"};

}  // namespace

GameServicesStore::~GameServicesStore() { Close(); }

void GameServicesStore::Close() {
    // sqlite3_close_v2 accepts a connection that still has open statements and frees it when the
    // last one is finalized. Open depends on this, as it can close the store while a Statement is
    // still in scope.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

std::string GameServicesStore::LastError() const { return db_ ? sqlite3_errmsg(db_) : "not open"; }

// SQLite allocates the message, so it is copied and then released with sqlite3_free, which accepts
// null.
bool GameServicesStore::Exec(const char* sql, std::string* error) {
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    if (error) *error = msg ? msg : LastError();
    sqlite3_free(msg);
    return false;
}

// The tables and the version number are committed together. An interrupted set-up therefore leaves
// an empty file at version 0, which the next Open sets up again.
bool GameServicesStore::CreateSchema(std::string* error) {
    return Transaction(
        [&](std::string* e) {
            return Exec(kSchema, e) &&
                   Exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str(), e);
        },
        error);
}

GameServicesStore::OpenResult GameServicesStore::Open(const std::string& path, std::string* message) {
    Close();
    path_ = path;
    std::string error;
    // The message is built before Close runs, so LastError() in the argument still describes the
    // open connection. Every failure leaves the store closed.
    auto fail = [&](OpenResult r, std::string text) {
        Close();
        if (message) *message = std::move(text);
        return r;
    };
    bool existed = engine::Storage::Exists(path);
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return fail(OpenResult::Failed, "The game-services store " + path + " cannot be opened: " + LastError());
    // Waits up to 2000 ms for a lock held by another connection before a statement fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    sqlite3_extended_result_codes(db_, 1);

    // A damaged file shows itself on the first reads.
    auto damaged = [&](const std::string& why) {
        Close();
        std::string aside, moveError;
        if (!KeepAside(path, &aside, &moveError))
            return fail(OpenResult::Failed, "The game-services store " + path + " is damaged (" + why +
                                                ") and could not be moved aside: " + moveError);
        return fail(OpenResult::Damaged, "The game-services store " + path + " is damaged (" + why +
                                             "); it is kept as " + aside + " and the next sign-in starts a new one");
    };
    int64_t version = 0;
    {
        Statement s(db_, "PRAGMA user_version");
        int rc = s.Step();
        if (rc != SQLITE_ROW) {
            // Extended codes carry the primary code in their low byte: 267 & 0xff is 11,
            // SQLITE_CORRUPT. Other errors, such as a lock, say nothing about damage, so the file
            // stays in place.
            int code = sqlite3_errcode(db_) & 0xff;
            if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) return damaged(LastError());
            return fail(OpenResult::Failed, "The game-services store " + path + " cannot be read: " + LastError());
        }
        version = s.Int(0);
    }
    // Tested before the integrity and table checks, so a file with a newer layout is never judged
    // by this version's tables or moved aside.
    if (version > kSchemaVersion)
        return fail(OpenResult::Newer, "The game-services store " + path + " was written by a newer version of the game "
                                       "(schema " + std::to_string(version) + ", this version reads up to " +
                                       std::to_string(kSchemaVersion) + "); it is left as it is");
    {
        Statement s(db_, "PRAGMA quick_check");
        if (s.Step() != SQLITE_ROW) return damaged(LastError());
        // quick_check answers with the single row "ok" for a sound file; otherwise its first row
        // describes a problem.
        std::string verdict = s.Text(0);
        if (verdict != "ok") return damaged(verdict);
    }
    // A new SQLite file has user_version 0, and CreateSchema sets the number in the same
    // transaction as the tables. Version 0 with tables present therefore does not come from a
    // finished set-up, and the file is moved aside.
    if (version == 0) {
        // Ours but never finished, or someone else's file: only an empty one is taken.
        Statement s(db_, "SELECT count(*) FROM sqlite_master");
        if (s.Step() != SQLITE_ROW) return damaged(LastError());
        if (s.Int(0) != 0) return damaged("not a game-services store");
        if (!CreateSchema(&error))
            return fail(OpenResult::Failed, "The game-services store " + path + " cannot be set up: " + error);
        if (!existed) engine::Log::Info("Created the game-services store " + path);
    } else {
        // A version number alone does not prove that the tables exist, so each must be found
        // exactly once by name.
        for (const char* table : kTables) {
            Statement s(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
            s.Bind(1, std::string(table));
            if (s.Step() != SQLITE_ROW || s.Int(0) != 1) return damaged(std::string("table ") + table + " is missing");
        }
    }
    // Every commit reaches the disk before it counts.
    Exec("PRAGMA synchronous = FULL", nullptr);
    return OpenResult::Opened;
}

bool GameServicesStore::Transaction(const std::function<bool(std::string*)>& body, std::string* error) {
    if (!db_) {
        if (error) *error = "the game-services store is not open";
        return false;
    }
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
    // not halfway through the body. SQLite does not nest BEGIN, so the body must not call a method
    // that opens its own Transaction, such as SetPlayerName or PutSavedGame.
    if (!Exec("BEGIN IMMEDIATE", error)) return false;
    std::string e;
    bool ok = false;
    try {
        ok = body(&e);
    } catch (const std::exception& ex) {
        e = ex.what();
    }
    // A failed COMMIT goes on to the ROLLBACK like a failed body, so no transaction stays open to
    // block the next BEGIN.
    if (ok && Exec("COMMIT", &e)) return true;
    Exec("ROLLBACK", nullptr);
    if (error) *error = e.empty() ? "the change was not committed" : e;
    return false;
}

std::optional<std::string> GameServicesStore::PlayerName() {
    if (!db_) return std::nullopt;
    Statement s(db_, "SELECT player_name FROM profile WHERE id = 1");
    if (s.Step() != SQLITE_ROW) return std::nullopt;
    return s.Text(0);
}

bool GameServicesStore::SetPlayerName(const std::string& name, std::string* error) {
    return Transaction(
        [&](std::string* e) {
            // The id is fixed at 1, so the first call inserts the row and later ones replace its
            // name.
            Statement s(db_, "INSERT INTO profile (id, player_name) VALUES (1, ?) "
                             "ON CONFLICT (id) DO UPDATE SET player_name = excluded.player_name");
            return s.Bind(1, name).Done(e);
        },
        error);
}

std::optional<GameServicesStore::AchievementState> GameServicesStore::Achievement(const std::string& id) {
    if (!db_) return std::nullopt;
    Statement s(db_, "SELECT id, steps, percent, unlocked, unlocked_at FROM achievements WHERE id = ?");
    s.Bind(1, id);
    if (s.Step() != SQLITE_ROW) return std::nullopt;
    AchievementState a{s.Text(0), static_cast<int32_t>(s.Int(1)), s.Real(2), s.Int(3) != 0, std::nullopt};
    // Without a stored date unlockedAt stays empty, even if the achievement is unlocked.
    if (!s.IsNull(4)) a.unlockedAt = Utc(s.Int(4));
    return a;
}

std::vector<GameServicesStore::AchievementState> GameServicesStore::Achievements() {
    std::vector<AchievementState> out;
    if (!db_) return out;
    Statement s(db_, "SELECT id, steps, percent, unlocked, unlocked_at FROM achievements ORDER BY id");
    while (s.Step() == SQLITE_ROW) {
        AchievementState a{s.Text(0), static_cast<int32_t>(s.Int(1)), s.Real(2), s.Int(3) != 0, std::nullopt};
        if (!s.IsNull(4)) a.unlockedAt = Utc(s.Int(4));
        out.push_back(std::move(a));
    }
    return out;
}

// Replaces the whole row, so the caller must pass the complete state and not just the changed
// fields. It opens no transaction of its own, and so can be combined with AddScore or others in
// one Transaction, which also checks that the store is open.
bool GameServicesStore::PutAchievement(const AchievementState& a, std::string* error) {
    Statement s(db_, "INSERT INTO achievements (id, steps, percent, unlocked, unlocked_at) VALUES (?, ?, ?, ?, ?) "
                     "ON CONFLICT (id) DO UPDATE SET steps = excluded.steps, percent = excluded.percent, "
                     "unlocked = excluded.unlocked, unlocked_at = excluded.unlocked_at");
    s.Bind(1, a.id).Bind(2, int64_t{a.steps}).Bind(3, a.percent).Bind(4, int64_t{a.unlocked ? 1 : 0});
    if (a.unlockedAt)
        s.Bind(5, a.unlockedAt->ticks);
    else
        s.BindNull(5);
    return s.Done(error);
}

std::optional<int64_t> GameServicesStore::BestScore(const std::string& board, const std::string& player) {
    if (!db_) return std::nullopt;
    // max() returns one row even when nothing matches, with NULL in it; the IsNull test turns that
    // into no score instead of 0.
    Statement s(db_, "SELECT max(value) FROM scores WHERE board = ? AND player = ?");
    s.Bind(1, board).Bind(2, player);
    if (s.Step() != SQLITE_ROW || s.IsNull(0)) return std::nullopt;
    return s.Int(0);
}

bool GameServicesStore::AddScore(const ScoreRow& row, std::string* error) {
    Statement s(db_, "INSERT INTO scores (board, player, value, achieved_at) VALUES (?, ?, ?, ?)");
    return s.Bind(1, row.board).Bind(2, row.player).Bind(3, row.value).Bind(4, row.date.ticks).Done(error);
}

std::vector<GameServicesStore::ScoreRow> GameServicesStore::Scores(const std::string& board, int limit) {
    std::vector<ScoreRow> out;
    if (!db_) return out;
    // Of two equal values the one achieved earlier comes first. SQLite reads a negative LIMIT as
    // no limit.
    Statement s(db_, "SELECT board, player, value, achieved_at FROM scores WHERE board = ? "
                     "ORDER BY value DESC, achieved_at ASC LIMIT ?");
    s.Bind(1, board).Bind(2, int64_t{limit});
    while (s.Step() == SQLITE_ROW) out.push_back({s.Text(0), s.Text(1), s.Int(2), Utc(s.Int(3))});
    return out;
}

std::optional<GameServicesStore::SavedGameRow> GameServicesStore::SavedGame(const std::string& name) {
    if (!db_) return std::nullopt;
    Statement s(db_, "SELECT name, description, played, modified, cover, data FROM saved_games WHERE name = ?");
    s.Bind(1, name);
    if (s.Step() != SQLITE_ROW) return std::nullopt;
    return SavedGameRow{s.Text(0), s.Text(1), engine::TimeSpan{s.Int(2)}, Utc(s.Int(3)), s.Blob(4), s.Blob(5)};
}

// Lists the newest first and leaves cover and data empty to avoid reading every blob. Do not pass
// such a row to PutSavedGame, which would overwrite the stored data with nothing; fetch the full
// row with SavedGame.
std::vector<GameServicesStore::SavedGameRow> GameServicesStore::SavedGames() {
    std::vector<SavedGameRow> out;
    if (!db_) return out;
    Statement s(db_, "SELECT name, description, played, modified FROM saved_games ORDER BY modified DESC, name");
    while (s.Step() == SQLITE_ROW)
        out.push_back({s.Text(0), s.Text(1), engine::TimeSpan{s.Int(2)}, Utc(s.Int(3)), {}, {}});
    return out;
}

bool GameServicesStore::PutSavedGame(const SavedGameRow& row, std::string* error) {
    return Transaction(
        [&](std::string* e) {
            Statement s(db_, "INSERT INTO saved_games (name, description, played, modified, cover, data) "
                             "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (name) DO UPDATE SET "
                             "description = excluded.description, played = excluded.played, "
                             "modified = excluded.modified, cover = excluded.cover, data = excluded.data");
            return s.Bind(1, row.name).Bind(2, row.description).Bind(3, row.played.ticks).Bind(4, row.modified.ticks)
                .Bind(5, row.cover).Bind(6, row.data).Done(e);
        },
        error);
}

// Deleting a name that does not exist also succeeds, since the statement finishes normally with no
// row removed.
bool GameServicesStore::DeleteSavedGame(const std::string& name, std::string* error) {
    return Transaction(
        [&](std::string* e) {
            Statement s(db_, "DELETE FROM saved_games WHERE name = ?");
            return s.Bind(1, name).Done(e);
        },
        error);
}

}  // namespace Oxlumen::Gaming
