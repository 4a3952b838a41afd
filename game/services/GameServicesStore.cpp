/*
 * Keeps one player's name, achievements, scores and saved games in a single SQLite file. Open
 * connects and checks the file before anything else may use it, and any result other than Opened
 * leaves the store closed. After that each call runs inside an Operation and sends its SQL through
 * a Statement or Exec, which report errors to Note. Note remembers the first problem and,
 * separately, any damage, and the outermost Operation acts on damage by closing the store and
 * moving the file aside. From then on reads come back empty and writes fail until Open succeeds
 * again.
 */
#include "services/GameServicesStore.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "progress/SaveFile.h"

namespace Oxlumen::Gaming {

// One prepared statement; every value goes in through a bound parameter.
// Every failing answer is noted with the store.
class GameServicesStore::Statement {
public:
    // A failed prepare does not throw: the bind calls then do nothing and Step answers the kept
    // code, so callers need to check only the result of stepping.
    Statement(GameServicesStore& store, const char* sql) : store_(store) {
        int rc = sqlite3_prepare_v2(store.db_, sql, -1, &stmt_, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            prepareRc_ = rc;
            store_.Note(prepareRc_);
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1, while the columns of the readers below count from 0.
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary string may be bound.
    Statement& Bind(int i, const std::string& v) {
        if (stmt_) sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // A plain int converts equally well to int64_t and to double, so callers must write
    // int64_t{...} or the call is ambiguous.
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
        // Binding a null pointer would store NULL, which the NOT NULL columns cover and data
        // refuse. The address of a dummy byte with length 0 stores an empty blob instead.
        if (stmt_) sqlite3_bind_blob(stmt_, i, v.empty() ? &none : v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& BindNull(int i) {
        if (stmt_) sqlite3_bind_null(stmt_, i);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code. SQLite itself waits out
    // another process's lock (the busy timeout) before answering busy.
    int Step() {
        int rc = stmt_ ? sqlite3_step(stmt_) : prepareRc_;
        // A failed prepare was already noted by the constructor, so only errors from a real step
        // are noted here.
        if (stmt_ && rc != SQLITE_ROW && rc != SQLITE_DONE) store_.Note(rc);
        failed_ = rc != SQLITE_ROW && rc != SQLITE_DONE;
        return rc;
    }
    // For statements that return no rows; a row counts as failure here too.
    bool Done(std::string* error) {
        if (Step() == SQLITE_DONE) return true;
        if (error) *error = store_.LastError();
        return false;
    }
    // The last step answered an error rather than a row or the end.
    bool failed() const { return failed_; }
    // The text is fetched before its length because fetching may convert the value and change the
    // byte count. NULL reads as an empty string, so use IsNull where the difference matters.
    std::string Text(int col) const {
        auto* p = sqlite3_column_text(stmt_, col);
        return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt_, col)) : std::string();
    }
    int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    double Real(int col) const { return sqlite3_column_double(stmt_, col); }
    bool IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
    // SQLite hands back a null pointer for a zero-length blob, so an empty blob and NULL both read
    // as an empty vector.
    std::vector<uint8_t> Blob(int col) const {
        auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, col));
        int n = sqlite3_column_bytes(stmt_, col);
        return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
    }

private:
    GameServicesStore& store_;
    sqlite3_stmt* stmt_ = nullptr;
    // Used only while stmt_ is null. The starting value makes Step fail even if a prepare succeeds
    // without yielding a statement, as it does for empty SQL.
    int prepareRc_ = SQLITE_ERROR;
    bool failed_ = false;
};

// One public operation. The outermost one starts with no problem noted and,
// when a statement found the file damaged, sets it aside once everything
// inside it has finished.
class GameServicesStore::Operation {
public:
    explicit Operation(GameServicesStore& store) : store_(store) {
        // Nested operations leave the noted problem alone, so a failure inside a Transaction body
        // is still known when the outer call ends.
        if (store_.depth_++ == 0) {
            store_.problem_ = Problem::None;
            store_.problemText_.clear();
        }
    }
    ~Operation() {
        // Waiting for depth 0 keeps the connection open under callers still using it. The damage
        // handler runs from this destructor, so it must not throw.
        if (--store_.depth_ == 0 && store_.damage_) store_.SetDamagedFileAside();
    }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

private:
    GameServicesStore& store_;
};

namespace {

// The columns hold bare ticks without their kind, so the times handed to the store must already be
// UTC to read back correctly.
engine::DateTime Utc(int64_t ticks) { return {ticks, engine::DateTimeKind::Utc}; }

GameServicesStore::Problem Classify(int rc) {
    using P = GameServicesStore::Problem;
    // The low byte of an extended result code is its primary code: SQLITE_BUSY_SNAPSHOT, 517,
    // gives 517 & 0xff = 5, which is SQLITE_BUSY and so Locked.
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return P::Locked;
        case SQLITE_READONLY: return P::ReadOnly;  // also a folder where no journal can be made
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return P::Damaged;
        default: return P::Failed;
    }
}

// Moves a damaged file (and its journal) aside, named as the save file's are;
// the new store starts empty.
bool KeepAside(const std::string& path, std::string* where, std::string* error) {
    // The connection must be closed before this runs. When the main file cannot be renamed,
    // nothing is moved.
    std::string aside = progress::AsideName(path, "unreadable");
    if (!engine::Storage::Rename(path, aside, error)) return false;
    // SQLite finds these files by the database's name plus a suffix. Left behind, an old journal
    // could be applied to the new store; moved with the same suffix, it stays paired with the
    // damaged file.
    for (const char* extra : {"-journal", "-wal", "-shm"})
        if (engine::Storage::Exists(path + extra)) engine::Storage::Rename(path + extra, aside + extra, nullptr);
    *where = aside;
    return true;
}

// The CHECK allows a single profile row, the one SetPlayerName overwrites. A NULL unlocked_at
// means no unlock date. The scores table has no unique key, so a player may have many rows per
// board, and its index serves the lookups by board and the ordering by value.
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

// Open treats a file with a version set as damaged when one of these is missing, so the list must
// match kSchema: a name without its CREATE TABLE would get good files moved aside.
constexpr const char* kTables[] = {"profile", "achievements", "scores", "saved_games"};

}  // namespace

GameServicesStore::~GameServicesStore() { Close(); }

void GameServicesStore::Close() {
    // The _v2 close matters because Open can close while one of its statements is still alive;
    // SQLite then frees the connection once that statement is finalized.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

std::string GameServicesStore::LastError() const { return db_ ? sqlite3_errmsg(db_) : "not open"; }

// Must be called straight after the failing call, before another one replaces SQLite's error text.
// Damage is kept apart from the first problem: after a lock and then a corruption, problem_ stays
// Locked but damage_ is still set.
void GameServicesStore::Note(int rc) {
    Problem p = Classify(rc);
    std::string text = LastError();
    if (problem_ == Problem::None) {
        problem_ = p;
        problemText_ = text;
    }
    if (p == Problem::Damaged && !damage_) damage_ = text;
}

void GameServicesStore::SetDamagedFileAside() {
    std::string why = *damage_;
    // Cleared before the handler is called, so an operation the handler starts does not inherit
    // the old damage.
    damage_.reset();
    // The store stays closed after this, whether or not the move succeeds.
    Close();
    std::string aside, moveError, message;
    if (KeepAside(path_, &aside, &moveError)) {
        aside_ = aside;
        message = "The game-services store " + path_ + " is damaged (" + why + "); it is kept as " + aside +
                  " and a new one is started";
    } else {
        message = "The game-services store " + path_ + " is damaged (" + why + ") and could not be moved aside: " + moveError;
    }
    engine::Log::Error(message);
    if (onDamaged_) onDamaged_(message);
}

bool GameServicesStore::Exec(const char* sql, std::string* error) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) Note(rc);
    if (rc != SQLITE_OK && error) *error = msg ? msg : LastError();
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

bool GameServicesStore::CreateSchema(std::string* error) {
    return Transaction(
        [&](std::string* e) {
            return Exec(kSchema, e) &&
                   Exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str(), e);
        },
        error);
}

// The order of the checks matters: the version is read first, so a newer file is turned away
// before a later check could move it aside, and tables are created only after the integrity and
// write checks have passed.
GameServicesStore::OpenResult GameServicesStore::Open(const std::string& path, std::string* message) {
    Close();
    path_ = path;
    aside_.clear();
    problem_ = Problem::None;
    problemText_.clear();
    // Damage found while opening is dealt with here, not by the operations inside.
    ++depth_;
    // With the depth held above zero, the Transaction inside CreateSchema neither clears the
    // problem that trouble reads nor moves the file itself. The destructor undoes this on every
    // return path.
    struct Leave {
        GameServicesStore& store;
        ~Leave() {
            --store.depth_;
            store.damage_.reset();
        }
    } leave{*this};
    const std::string name = "The game-services store " + path;
    std::string error;
    auto fail = [&](OpenResult r, std::string text) {
        Close();
        if (message) *message = std::move(text);
        return r;
    };
    // Reports through the result and message only; onDamaged_ is not called for damage found while
    // opening. If the file cannot be moved the result is Failed, not Damaged.
    auto damaged = [&](const std::string& why) {
        Close();
        std::string aside, moveError;
        if (!KeepAside(path, &aside, &moveError))
            return fail(OpenResult::Failed, name + " is damaged (" + why + ") and could not be moved aside: " + moveError);
        aside_ = aside;
        return fail(OpenResult::Damaged,
                    name + " is damaged (" + why + "); it is kept as " + aside + " and the next sign-in starts a new one");
    };
    // What the first failed statement of the opening means. Only SQLite's
    // own verdict of corruption counts as damage; a lock is waited for and
    // then reported, and the file stays where it is.
    auto trouble = [&](const std::string& doing) {
        // Copied before fail closes the connection. The noted text is empty when a step ended
        // without a row but also without an error; that case falls to the default branch.
        std::string why = problemText_.empty() ? LastError() : problemText_;
        switch (problem_) {
            case Problem::Locked:
                return fail(OpenResult::Locked, name + " is locked by another program (" + why + "); it is left as it is");
            case Problem::ReadOnly: return fail(OpenResult::ReadOnly, name + " cannot be written (" + why + ")");
            case Problem::Damaged: return damaged(why);
            default: return fail(OpenResult::Failed, name + " cannot be " + doing + ": " + why);
        }
    };
    // Asked before SQLite opens the path, since opening may create the file.
    bool existed = engine::Storage::Exists(path);
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, which gives the error
        // details here and is then closed by fail.
        int sys = db_ ? sqlite3_system_errno(db_) : 0;
        std::string why = db_ ? LastError() : sqlite3_errstr(rc);
        // SQLite tries to create, then to read: a refused creation ends as "no such file".
        bool refused = sys == EACCES || sys == EPERM || sys == EROFS || (!existed && sys == ENOENT);
        // With no file there and creation refused, errno is ENOENT and existed is false, so the
        // result is ReadOnly. The same errno for a file that existed gives Failed.
        if (refused)
            return fail(OpenResult::ReadOnly, name + (existed ? " cannot be opened" : " cannot be created") +
                                                  " (no permission, or a read-only folder: " + why + ")");
        return fail(OpenResult::Failed, name + " cannot be opened: " + why);
    }
    // Set before the first statement, so that even reading the version waits for another program's
    // lock.
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    sqlite3_extended_result_codes(db_, 1);

    int64_t version = 0;
    {
        // This is the first real read of the file, so a lock or a file that is not a database
        // tends to show up here rather than at the open call. A new file reads as version 0.
        Statement s(*this, "PRAGMA user_version");
        if (s.Step() != SQLITE_ROW) return trouble("read");
        version = s.Int(0);
    }
    if (version > kSchemaVersion)
        return fail(OpenResult::Newer, name + " was written by a newer version of the game "
                                              "(schema " + std::to_string(version) + ", this version reads up to " +
                                              std::to_string(kSchemaVersion) + "); it is left as it is");
    {
        // The full check, indexes too: the file is small, and a damaged index
        // would silently hide rows.
        Statement s(*this, "PRAGMA integrity_check(20)");
        std::string verdict;
        int lines = 0;
        // A sound file gives the single row "ok". Otherwise up to 20 findings come back and three
        // are quoted: with 5 findings, the first three are joined by "; " and "; ..." follows.
        while (s.Step() == SQLITE_ROW) {
            std::string line = s.Text(0);
            if (line == "ok") continue;
            if (lines++ < 3) verdict += (verdict.empty() ? "" : "; ") + line;
        }
        if (s.failed()) return trouble("checked");
        if (lines > 3) verdict += "; ...";
        if (!verdict.empty()) return damaged(verdict);
    }
    // Asked for read-write, SQLite quietly falls back to read-only when the file's permissions
    // demand it, so a successful open does not prove that writing works.
    if (sqlite3_db_readonly(db_, "main") == 1)
        return fail(OpenResult::ReadOnly, name + " cannot be written (the file is read-only)");
    // Every change needs a journal beside the file; SQLite only finds out at
    // the first change that differs from what is stored.
    {
        size_t slash = path.find_last_of('/');
        // "saves/a.db" gives "saves", "/a.db" gives "/" and "a.db" gives ".".
        std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        // AT_EACCESS tests the effective user, the one that counts when files are opened. Errors
        // other than these two are left for the later statements to meet.
        if (faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EROFS))
            return fail(OpenResult::ReadOnly, name + " cannot be written (its folder is read-only)");
    }
    if (version == 0) {
        // Ours but never finished, or someone else's file: only an empty one is taken.
        Statement s(*this, "SELECT count(*) FROM sqlite_master");
        if (s.Step() != SQLITE_ROW) return trouble("read");
        if (s.Int(0) != 0) return damaged("not a game-services store");
        if (!CreateSchema(&error)) return trouble("set up");
        if (!existed) engine::Log::Info("Created the game-services store " + path);
    } else {
        // Only the presence of each table is checked, not its columns, and further tables are
        // ignored.
        for (const char* table : kTables) {
            Statement s(*this, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
            s.Bind(1, std::string(table));
            if (s.Step() != SQLITE_ROW) return trouble("read");
            if (s.Int(0) != 1) return damaged(std::string("table ") + table + " is missing");
        }
    }
    // Every commit reaches the disk before it counts.
    Exec("PRAGMA synchronous = FULL", nullptr);
    problem_ = Problem::None;
    problemText_.clear();
    return OpenResult::Opened;
}

// Commits when the body returns true; a false result or a std::exception rolls back and returns
// false. SQLite cannot nest BEGIN, so the body must not call a method that starts its own
// Transaction, such as SetPlayerName or PutSavedGame; PutAchievement and AddScore may be used
// inside.
bool GameServicesStore::Transaction(const std::function<bool(std::string*)>& body, std::string* error) {
    // Declared first and so destroyed last: a damaged file is moved aside only after the rollback.
    Operation op(*this);
    if (!db_) {
        if (error) *error = "the game-services store is not open";
        return false;
    }
    // IMMEDIATE takes the write lock at once, so waiting for another writer happens here and not
    // halfway through a body that has already read values.
    if (!Exec("BEGIN IMMEDIATE", error)) return false;
    std::string e;
    bool ok = false;
    try {
        ok = body(&e);
    } catch (const std::exception& ex) {
        e = ex.what();
    }
    // A change built on a read of a damaged file is not committed.
    if (ok && damage_) e = "the store is damaged: " + *damage_;
    // A failed COMMIT leaves its text in e and goes on to the rollback, so no transaction stays
    // open on the connection.
    if (ok && !damage_ && Exec("COMMIT", &e)) return true;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);  // its own answer says nothing new
    if (error) *error = e.empty() ? "the change was not committed" : e;
    return false;
}

// The logged text is the first problem of the outermost operation, which may come from an earlier
// statement than the read named here.
void GameServicesStore::ReadFailed(const char* what) const {
    engine::Log::Error("The game-services store " + path_ + ": " + what + " could not be read: " + problemText_);
}

// No value can mean a closed store, no stored name or a failed read; only the failed read is
// logged. As in the other methods, op comes before the statement, so the statement is finalized
// before op may close the file.
std::optional<std::string> GameServicesStore::PlayerName() {
    Operation op(*this);
    if (!db_) return std::nullopt;
    Statement s(*this, "SELECT player_name FROM profile WHERE id = 1");
    if (s.Step() != SQLITE_ROW) {
        if (s.failed()) ReadFailed("the player's name");
        return std::nullopt;
    }
    return s.Text(0);
}

bool GameServicesStore::SetPlayerName(const std::string& name, std::string* error) {
    return Transaction(
        [&](std::string* e) {
            Statement s(*this, "INSERT INTO profile (id, player_name) VALUES (1, ?) "
                               "ON CONFLICT (id) DO UPDATE SET player_name = excluded.player_name");
            return s.Bind(1, name).Done(e);
        },
        error);
}

std::optional<GameServicesStore::AchievementState> GameServicesStore::Achievement(const std::string& id) {
    Operation op(*this);
    if (!db_) return std::nullopt;
    Statement s(*this, "SELECT id, steps, percent, unlocked, unlocked_at FROM achievements WHERE id = ?");
    s.Bind(1, id);
    if (s.Step() != SQLITE_ROW) {
        if (s.failed()) ReadFailed("an achievement");
        return std::nullopt;
    }
    // The column numbers follow the SELECT list, here and in Achievements, so both must change
    // together.
    AchievementState a{s.Text(0), static_cast<int32_t>(s.Int(1)), s.Real(2), s.Int(3) != 0, std::nullopt};
    if (!s.IsNull(4)) a.unlockedAt = Utc(s.Int(4));
    return a;
}

// A read that fails midway is logged and the rows read so far are returned, so the list may be
// incomplete.
std::vector<GameServicesStore::AchievementState> GameServicesStore::Achievements() {
    Operation op(*this);
    std::vector<AchievementState> out;
    if (!db_) return out;
    Statement s(*this, "SELECT id, steps, percent, unlocked, unlocked_at FROM achievements ORDER BY id");
    while (s.Step() == SQLITE_ROW) {
        AchievementState a{s.Text(0), static_cast<int32_t>(s.Int(1)), s.Real(2), s.Int(3) != 0, std::nullopt};
        if (!s.IsNull(4)) a.unlockedAt = Utc(s.Int(4));
        out.push_back(std::move(a));
    }
    if (s.failed()) ReadFailed("the achievements");
    return out;
}

// Replaces the whole row without comparing: a lower percent overwrites a higher one, so callers
// must merge with the stored state first if progress may not fall. A single statement commits by
// itself when no transaction is open.
bool GameServicesStore::PutAchievement(const AchievementState& a, std::string* error) {
    Operation op(*this);
    if (!db_) {
        if (error) *error = "the game-services store is not open";
        return false;
    }
    Statement s(*this, "INSERT INTO achievements (id, steps, percent, unlocked, unlocked_at) VALUES (?, ?, ?, ?, ?) "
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
    Operation op(*this);
    if (!db_) return std::nullopt;
    Statement s(*this, "SELECT max(value) FROM scores WHERE board = ? AND player = ?");
    s.Bind(1, board).Bind(2, player);
    if (s.Step() != SQLITE_ROW) {
        if (s.failed()) ReadFailed("the best score");
        return std::nullopt;
    }
    // max() returns a row even when no score matches, holding NULL. Without this test a player
    // with no scores would appear to have a best score of 0.
    if (s.IsNull(0)) return std::nullopt;
    return s.Int(0);
}

// Adds a row on every call, also for a repeated score; nothing is replaced.
bool GameServicesStore::AddScore(const ScoreRow& row, std::string* error) {
    Operation op(*this);
    if (!db_) {
        if (error) *error = "the game-services store is not open";
        return false;
    }
    Statement s(*this, "INSERT INTO scores (board, player, value, achieved_at) VALUES (?, ?, ?, ?)");
    return s.Bind(1, row.board).Bind(2, row.player).Bind(3, row.value).Bind(4, row.date.ticks).Done(error);
}

// Equal values are ordered by the earlier date: 500 reached at tick 10 comes before 500 reached at
// tick 20. A limit of 0 gives no rows and a negative one removes the limit.
std::vector<GameServicesStore::ScoreRow> GameServicesStore::Scores(const std::string& board, int limit) {
    Operation op(*this);
    std::vector<ScoreRow> out;
    if (!db_) return out;
    Statement s(*this, "SELECT board, player, value, achieved_at FROM scores WHERE board = ? "
                       "ORDER BY value DESC, achieved_at ASC LIMIT ?");
    s.Bind(1, board).Bind(2, int64_t{limit});
    while (s.Step() == SQLITE_ROW) out.push_back({s.Text(0), s.Text(1), s.Int(2), Utc(s.Int(3))});
    if (s.failed()) ReadFailed("the leaderboard");
    return out;
}

std::optional<GameServicesStore::SavedGameRow> GameServicesStore::SavedGame(const std::string& name) {
    Operation op(*this);
    if (!db_) return std::nullopt;
    Statement s(*this, "SELECT name, description, played, modified, cover, data FROM saved_games WHERE name = ?");
    s.Bind(1, name);
    if (s.Step() != SQLITE_ROW) {
        if (s.failed()) ReadFailed("a saved game");
        return std::nullopt;
    }
    return SavedGameRow{s.Text(0), s.Text(1), engine::TimeSpan{s.Int(2)}, Utc(s.Int(3)), s.Blob(4), s.Blob(5)};
}

// Cover and data are left empty to keep the listing light. Passing such a row to PutSavedGame
// would overwrite the stored contents with nothing; use SavedGame to get the full row.
std::vector<GameServicesStore::SavedGameRow> GameServicesStore::SavedGames() {
    Operation op(*this);
    std::vector<SavedGameRow> out;
    if (!db_) return out;
    Statement s(*this, "SELECT name, description, played, modified FROM saved_games ORDER BY modified DESC, name");
    while (s.Step() == SQLITE_ROW)
        out.push_back({s.Text(0), s.Text(1), engine::TimeSpan{s.Int(2)}, Utc(s.Int(3)), {}, {}});
    if (s.failed()) ReadFailed("the saved games");
    return out;
}

// Replaces every column of a saved game with the same name, in its own transaction.
bool GameServicesStore::PutSavedGame(const SavedGameRow& row, std::string* error) {
    return Transaction(
        [&](std::string* e) {
            Statement s(*this, "INSERT INTO saved_games (name, description, played, modified, cover, data) "
                               "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (name) DO UPDATE SET "
                               "description = excluded.description, played = excluded.played, "
                               "modified = excluded.modified, cover = excluded.cover, data = excluded.data");
            return s.Bind(1, row.name).Bind(2, row.description).Bind(3, row.played.ticks).Bind(4, row.modified.ticks)
                .Bind(5, row.cover).Bind(6, row.data).Done(e);
        },
        error);
}

// Deleting a name that is not stored also returns true, since the statement finishes without an
// error.
bool GameServicesStore::DeleteSavedGame(const std::string& name, std::string* error) {
    return Transaction(
        [&](std::string* e) {
            Statement s(*this, "DELETE FROM saved_games WHERE name = ?");
            return s.Bind(1, name).Done(e);
        },
        error);
}

}  // namespace Oxlumen::Gaming
