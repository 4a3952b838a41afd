/*
 * Keeps accounts and unsent submissions in a SQLite file, both keyed by server url. Open checks
 * the file, creates or upgrades its tables and reports how that went; the other calls need an open
 * store. Changes go through Run, which wraps them in one transaction, while reads use a Statement
 * directly. Both pass SQLite errors to Check, which closes the store and renames the file when the
 * error means damage. From then on db_ is null and calls fail or come back empty until Open is
 * called again.
 */
#include "services/NetworkStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "progress/SaveFile.h"

namespace Oxlumen::Gaming {

namespace {

// AUTOINCREMENT keeps the seq of a deleted entry from being used again, so ascending seq stays the
// order of submission. Player 0 in the outbox marks entries that wait for an account. The version
// is set in the same script as the tables, so Open can commit them together.
constexpr const char* kSchema = R"sql(
CREATE TABLE account (
    url TEXT PRIMARY KEY,
    player INTEGER NOT NULL,
    token TEXT NOT NULL,
    name TEXT NOT NULL
);
CREATE TABLE outbox (
    seq INTEGER PRIMARY KEY AUTOINCREMENT,
    url TEXT NOT NULL,
    player INTEGER NOT NULL,
    method TEXT NOT NULL,
    path TEXT NOT NULL,
    body TEXT NOT NULL,
    request_id TEXT NOT NULL DEFAULT ''
);
CREATE INDEX outbox_by_player ON outbox(url, player, seq);
PRAGMA user_version = 2;
)sql";

// A random id of 128 bits for each submission.
#define NEW_REQUEST_ID "lower(hex(randomblob(16)))"

// Version 1 had no request ids: what waits gets one of its own.
constexpr const char* kToVersion2 = "ALTER TABLE outbox ADD COLUMN request_id TEXT NOT NULL DEFAULT '';"
                                    "UPDATE outbox SET request_id = " NEW_REQUEST_ID ";"
                                    "PRAGMA user_version = 2;";

// Extended codes carry the basic code in their low byte, so the mask catches the variants too: 267
// & 0xff is 11, which is SQLITE_CORRUPT.
bool IsDamage(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

// Creates the file readable by its owner only before SQLite opens it, and
// narrows one made by an older build.
bool PrivateFile(const std::string& path, std::string* error) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = path + " cannot be created or opened";
        return false;
    }
    // The mode given to open applies just when the file is created, so an existing file needs this
    // call.
    bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!ok && error) *error = path + " cannot be made private";
    return ok;
}

}  // namespace

// Owns one prepared statement and finalizes it at the end of its scope. Inside Run the statements
// are local to the body, so they are finalized before the COMMIT or ROLLBACK. If preparing failed,
// binding does nothing and Step returns the error code, which lets callers check the step alone.
class NetworkStore::Statement {
public:
    Statement(NetworkStore& store, const char* sql) : store_(store) {
        if (store_.db_) rc_ = sqlite3_prepare_v2(store_.db_, sql, -1, &stmt_, nullptr);
        if (rc_ != SQLITE_OK) store_.Check(rc_);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    void Bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so v may be gone by the time the statement
        // runs.
        if (stmt_) sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    void Bind(int i, int64_t v) {
        if (stmt_) sqlite3_bind_int64(stmt_, i, v);
    }
    int Step() {
        if (!stmt_) return rc_;
        rc_ = sqlite3_step(stmt_);
        if (rc_ != SQLITE_ROW && rc_ != SQLITE_DONE) {
            failed_ = true;
            // This may close the store while the statement still exists, so callers look at db_
            // again before using it.
            store_.Check(rc_);
        }
        return rc_;
    }
    bool Done() { return Step() == SQLITE_DONE; }
    bool failed() const { return failed_ || !stmt_; }
    int64_t Int(int i) const { return sqlite3_column_int64(stmt_, i); }
    std::string Text(int i) const {
        // The text is fetched before its length, because fetching it can convert the value and
        // change the byte count. A NULL column becomes an empty string.
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        return p ? std::string(p, sqlite3_column_bytes(stmt_, i)) : std::string();
    }

private:
    NetworkStore& store_;
    sqlite3_stmt* stmt_ = nullptr;
    // Stays like this when the store is closed, so Step then returns neither SQLITE_ROW nor
    // SQLITE_DONE.
    int rc_ = SQLITE_MISUSE;
    bool failed_ = false;
};

NetworkStore::~NetworkStore() { Close(); }

void NetworkStore::Close() {
    // The v2 call matters: Check and Open can get here while a Statement is still alive, and
    // SQLite then puts off freeing the connection until that statement is finalized.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

std::string NetworkStore::LastError() const { return db_ ? sqlite3_errmsg(db_) : "the store is closed"; }

void NetworkStore::Check(int rc) {
    // While Open runs, it deals with damage itself and has to report it as a result, so nothing is
    // moved here.
    if (opening_ || !IsDamage(rc) || !db_) return;
    // Read before Close, since the message belongs to the connection.
    std::string why = LastError();
    Close();
    std::string aside = progress::AsideName(path_, "unreadable"), error;
    if (!engine::Storage::Rename(path_, aside, &error)) {
        engine::Log::Error("The network store " + path_ + " is damaged (" + why + ") and could not be moved aside: " + error);
        return;
    }
    // SQLite finds a rollback journal by the database's file name, so the journal has to be
    // renamed along with it.
    if (engine::Storage::Exists(path_ + "-journal")) engine::Storage::Rename(path_ + "-journal", aside + "-journal", nullptr);
    aside_ = aside;
    engine::Log::Error("The network store " + path_ + " is damaged (" + why + "); it is kept as " + aside +
                       " and a new one is started");
}

bool NetworkStore::Exec(const char* sql, std::string* error) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
    // Copied out before Check, which may close the connection. The buffer comes from SQLite and
    // has to go back through sqlite3_free.
    if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    if (rc != SQLITE_OK) Check(rc);
    return rc == SQLITE_OK;
}

NetworkStore::OpenResult NetworkStore::Open(const std::string& path, std::string* message) {
    Close();
    path_ = path;
    aside_.clear();
    opening_ = true;
    // Clears opening_ on each return path; if it stayed set, Check would ignore damage found
    // later.
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{opening_};
    const std::string name = "The network store " + path;
    // Closes the store for each result other than Opened. Callers build the text from LastError
    // before the call, while the connection is still there.
    auto fail = [&](OpenResult r, const std::string& text) {
        Close();
        if (message) *message = text;
        return r;
    };
    // Renames the file instead of deleting it. After Damaged the store is closed and the path is
    // free, so opening it again starts an empty store.
    auto damaged = [&](const std::string& why) {
        Close();
        std::string aside = progress::AsideName(path, "unreadable"), error;
        if (!engine::Storage::Rename(path, aside, &error))
            return fail(OpenResult::Failed, name + " is damaged (" + why + ") and could not be moved aside: " + error);
        aside_ = aside;
        return fail(OpenResult::Damaged, name + " is damaged (" + why + "); it is kept as " + aside);
    };
    std::string error;
    if (!PrivateFile(path, &error)) return fail(OpenResult::Failed, error);
    // No create flag is needed, as PrivateFile has already made the file. SQLite normally hands
    // back a handle even when opening fails, which is why LastError can be used and fail still has
    // to close it.
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) return fail(OpenResult::Failed, name + " cannot be opened: " + LastError());
    // Waits up to two seconds for another program's lock before a statement reports SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 2000);
    sqlite3_extended_result_codes(db_, 1);
    int64_t version = 0;
    {
        // Opening does not read the file yet, so this first query is where a file that is not a
        // database or is locked shows up.
        Statement s(*this, "PRAGMA user_version");
        int r = s.Step();
        if (IsDamage(r)) return damaged("not a database");
        if ((r & 0xff) == SQLITE_BUSY) return fail(OpenResult::Locked, name + " is locked by another program");
        if (r != SQLITE_ROW) return fail(OpenResult::Failed, name + " cannot be read: " + LastError());
        version = s.Int(0);
    }
    // Checked before anything is written, so a file with a later layout stays unchanged.
    if (version > kSchemaVersion)
        return fail(OpenResult::Newer, name + " was written by a newer version of the game; it is left as it is");
    {
        Statement s(*this, "PRAGMA integrity_check(5)");
        std::string verdict;
        int r;
        // A sound file gives the single row "ok"; otherwise up to five problems come back and are
        // joined into one message.
        while ((r = s.Step()) == SQLITE_ROW)
            if (s.Text(0) != "ok") verdict += (verdict.empty() ? "" : "; ") + s.Text(0);
        if (IsDamage(r)) return damaged(LastError());
        if (!verdict.empty()) return damaged(verdict);
    }
    // Version 0 is SQLite's default, so it covers the empty file just created as well as a
    // database from elsewhere. The table count tells them apart: the first gets the schema, the
    // second is moved aside.
    if (version == 0) {
        Statement s(*this, "SELECT count(*) FROM sqlite_master");
        if (s.Step() != SQLITE_ROW) return fail(OpenResult::Failed, name + " cannot be read: " + LastError());
        if (s.Int(0) != 0) return damaged("not a network store");
        if (!Exec((std::string("BEGIN;") + kSchema + "COMMIT;").c_str(), &error))
            return fail(OpenResult::Failed, name + " cannot be set up: " + error);
    } else if (version == 1) {
        // One transaction covers the new column, the ids and the version number. If it fails, the
        // file stays at version 1 and the next Open tries again.
        if (!Exec((std::string("BEGIN IMMEDIATE;") + kToVersion2 + "COMMIT;").c_str(), &error)) {
            Exec("ROLLBACK", nullptr);
            return fail(OpenResult::Failed, name + " cannot be brought up to date: " + error);
        }
    }
    return OpenResult::Opened;
}

// Runs body between BEGIN and COMMIT, and undoes its changes when it returns false. Bodies must
// not call Run themselves, because SQLite does not nest BEGIN.
bool NetworkStore::Run(const std::function<bool(std::string*)>& body, std::string* error) {
    if (!db_) {
        if (error) *error = "the store is closed";
        return false;
    }
    // IMMEDIATE takes the write lock up front, so a locked store fails here and not halfway
    // through the body.
    if (!Exec("BEGIN IMMEDIATE", error)) return false;
    if (!body(error) || !db_) {
        // Damage found inside the body has already closed the store, and then there is no
        // connection to roll back on.
        if (db_) Exec("ROLLBACK", nullptr);
        if (error && error->empty()) *error = LastError();
        return false;
    }
    return Exec("COMMIT", error);
}

std::optional<NetworkStore::Account> NetworkStore::FindAccount(const std::string& url) {
    Statement s(*this, "SELECT player, token, name FROM account WHERE url = ?");
    s.Bind(1, url);
    // No account and a failed read look the same to the caller.
    if (s.Step() != SQLITE_ROW) return std::nullopt;
    return Account{url, s.Int(0), s.Text(1), s.Text(2)};
}

bool NetworkStore::PutAccount(const Account& a, std::string* error) {
    return Run(
        [&](std::string* e) {
            // The url is the primary key, so a new account for the same server replaces the old
            // one.
            Statement put(*this, "INSERT OR REPLACE INTO account(url, player, token, name) VALUES (?, ?, ?, ?)");
            put.Bind(1, a.url);
            put.Bind(2, a.player);
            put.Bind(3, a.token);
            put.Bind(4, a.name);
            if (!put.Done()) return false;
            // Hands over what ForgetAccount set aside: entries of a forgotten player 7 have player
            // 0, and storing player 9 for that url makes them 9.
            Statement own(*this, "UPDATE outbox SET player = ? WHERE url = ? AND player = 0");
            own.Bind(1, a.player);
            own.Bind(2, a.url);
            return own.Done();
        },
        error);
}

bool NetworkStore::ForgetAccount(const std::string& url, std::string* error) {
    return Run(
        [&](std::string*) {
            // Has to run before the delete, because the subquery reads the account row. Without
            // such a row it yields NULL, which matches no entry.
            Statement wait(*this, "UPDATE outbox SET player = 0 WHERE url = ? AND player = (SELECT player FROM account WHERE url = ?)");
            wait.Bind(1, url);
            wait.Bind(2, url);
            if (!wait.Done()) return false;
            Statement drop(*this, "DELETE FROM account WHERE url = ?");
            drop.Bind(1, url);
            return drop.Done();
        },
        error);
}

std::optional<int64_t> NetworkStore::Add(const Entry& entry, std::string* error) {
    std::optional<int64_t> seq;
    bool ok = Run(
        [&](std::string*) {
            Statement add(*this, "INSERT INTO outbox(url, player, method, path, body, request_id) "
                                 "VALUES (?, ?, ?, ?, ?, " NEW_REQUEST_ID ")");
            add.Bind(1, entry.url);
            add.Bind(2, entry.player);
            add.Bind(3, entry.method);
            add.Bind(4, entry.path);
            add.Bind(5, entry.body);
            if (!add.Done()) return false;
            // Read before the trim and returned just when the commit succeeds, so a caller gets no
            // number for an entry that was rolled back.
            seq = sqlite3_last_insert_rowid(db_);
            // Bounded: a device offline for months keeps the newest.
            Statement trim(*this, "DELETE FROM outbox WHERE url = ? AND seq <= "
                                  "(SELECT seq FROM outbox WHERE url = ? ORDER BY seq DESC LIMIT 1 OFFSET ?)");
            // The offset skips the newest kMaxQueued entries and the next one is the cutoff. With
            // a limit of 3 and seq 1 to 4, the subquery gives 1 and that entry goes; with three or
            // fewer it gives NULL and nothing is deleted. The limit counts per url, across
            // players.
            trim.Bind(1, entry.url);
            trim.Bind(2, entry.url);
            trim.Bind(3, kMaxQueued);
            if (!trim.Done()) return false;
            if (sqlite3_changes(db_) > 0)
                engine::Log::Warning("Game services: the oldest queued submission(s) were dropped; at most " +
                                     std::to_string(kMaxQueued) + " wait for the server");
            return true;
        },
        error);
    return ok ? seq : std::nullopt;
}

// Oldest first, and just for the given player, so entries parked under player 0 stay out until an
// account takes them over. A failed read ends the list early or leaves it empty.
std::vector<NetworkStore::Entry> NetworkStore::Pending(const std::string& url, int64_t player, int limit) {
    std::vector<Entry> out;
    Statement s(*this,
                "SELECT seq, method, path, body, request_id FROM outbox WHERE url = ? AND player = ? ORDER BY seq LIMIT ?");
    s.Bind(1, url);
    s.Bind(2, player);
    s.Bind(3, static_cast<int64_t>(limit));
    while (s.Step() == SQLITE_ROW) out.push_back({s.Int(0), url, player, s.Text(1), s.Text(2), s.Text(3), s.Text(4)});
    return out;
}

bool NetworkStore::Remove(int64_t seq, std::string* error) {
    return Run(
        [&](std::string*) {
            // Removing a seq that is no longer there also succeeds, since a DELETE that matches
            // nothing still completes.
            Statement s(*this, "DELETE FROM outbox WHERE seq = ?");
            s.Bind(1, seq);
            return s.Done();
        },
        error);
}

int64_t NetworkStore::DropFor(const std::string& url, int64_t player, std::string* error) {
    // Stays -1 when the delete could not run, which sets that apart from 0 for nothing to drop.
    int64_t dropped = -1;
    Run(
        [&](std::string*) {
            Statement s(*this, "DELETE FROM outbox WHERE url = ? AND player = ?");
            s.Bind(1, url);
            s.Bind(2, player);
            if (!s.Done()) return false;
            dropped = sqlite3_changes(db_);
            return true;
        },
        error);
    return dropped;
}

// Counts the entries of all players for this url, parked ones included, and gives 0 when the store
// cannot be read.
int64_t NetworkStore::Count(const std::string& url) {
    Statement s(*this, "SELECT count(*) FROM outbox WHERE url = ?");
    s.Bind(1, url);
    return s.Step() == SQLITE_ROW ? s.Int(0) : 0;
}

}  // namespace Oxlumen::Gaming
