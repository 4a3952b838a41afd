/*
 * Lends PostgreSQL connections to concurrent callers and runs their callbacks on them. Run borrows
 * a slot through Acquire, connects if it got no open connection, calls fn and returns the slot
 * through Release on success and failure alike. The mutex guards idle_ and outstanding_, whose sum
 * stays at or below size_; connecting and running statements happen outside it.
 */
#include "Database.h"

namespace server {
namespace {

// The tables. Tokens are kept only as SHA-256 hashes; a player's rows are
// keyed by the player, so every statement names the player it may touch.
constexpr const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS players (
    id bigserial PRIMARY KEY,
    name text NOT NULL,
    created timestamptz NOT NULL DEFAULT now());
CREATE TABLE IF NOT EXISTS devices (
    id bigserial PRIMARY KEY,
    player_id bigint NOT NULL REFERENCES players(id),
    token_hash text NOT NULL,
    created timestamptz NOT NULL DEFAULT now());
CREATE TABLE IF NOT EXISTS link_codes (
    code text PRIMARY KEY,
    player_id bigint NOT NULL REFERENCES players(id),
    expires timestamptz NOT NULL);
CREATE INDEX IF NOT EXISTS link_codes_player ON link_codes(player_id);
CREATE TABLE IF NOT EXISTS saves (
    player_id bigint NOT NULL REFERENCES players(id),
    slot text NOT NULL,
    revision bigint NOT NULL,
    data bytea NOT NULL,
    updated timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (player_id, slot));
CREATE TABLE IF NOT EXISTS scores (
    board text NOT NULL,
    player_id bigint NOT NULL REFERENCES players(id),
    score bigint NOT NULL,
    level integer NOT NULL,
    difficulty integer NOT NULL,
    date timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (board, player_id));
CREATE INDEX IF NOT EXISTS scores_rank ON scores(board, score DESC, date, player_id);
CREATE TABLE IF NOT EXISTS achievements (
    player_id bigint NOT NULL REFERENCES players(id),
    id text NOT NULL,
    steps bigint NOT NULL DEFAULT 0,
    unlocked boolean NOT NULL DEFAULT false,
    updated timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (player_id, id));
-- Increments already applied, by the request id the client gave them, so a
-- request sent again (its answer was lost) counts once. Kept for a bounded time.
CREATE TABLE IF NOT EXISTS applied_increments (
    player_id bigint NOT NULL REFERENCES players(id),
    request_key text NOT NULL,
    id text NOT NULL,
    steps bigint NOT NULL,
    result_steps bigint NOT NULL,
    result_unlocked boolean NOT NULL,
    result_date text NOT NULL,
    created timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (player_id, request_key));
CREATE INDEX IF NOT EXISTS applied_increments_created ON applied_increments(created);
)SQL";

// How long a caller waits for a free slot before it gets Unavailable.
constexpr auto kWaitForConnection = std::chrono::seconds(5);

}  // namespace

Database::Database(std::string connection, int size) : connection_(std::move(connection)), size_(size) {}
Database::~Database() = default;

// Returns an idle connection, or null when the caller may open a new one. Either way one slot is
// taken, and it must be given back with exactly one Release, even when connecting fails.
std::unique_ptr<pqxx::connection> Database::Acquire() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!freed_.wait_for(lock, kWaitForConnection, [&] { return !idle_.empty() || outstanding_ < size_; }))
        throw Unavailable("every database connection is busy");
    // Counted before the lock is dropped, so the slot is reserved while the caller is still
    // connecting; otherwise several callers could pass the size check together.
    ++outstanding_;
    if (!idle_.empty()) {
        // The most recently returned connection is taken first.
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return c;
    }
    return nullptr;  // the caller connects, outside the lock
}

// A null or closed connection frees its slot but does not enter the idle list, so the next caller
// connects afresh.
void Database::Release(std::unique_ptr<pqxx::connection> c) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        --outstanding_;
        if (c && c->is_open()) idle_.push_back(std::move(c));
    }
    freed_.notify_one();
}

// fn may run twice, so a callback that fills variables outside itself must not depend on what an
// earlier, failed run left in them.
void Database::Run(const std::function<void(pqxx::transaction_base&)>& fn, bool transaction) {
    std::unique_ptr<pqxx::connection> c = Acquire();
    for (int attempt = 0;; ++attempt) {
        try {
            // Connecting sits inside the try, so a failed connect counts as an attempt just like a
            // connection lost in fn.
            if (!c || !c->is_open()) c = std::make_unique<pqxx::connection>(connection_);
            if (transaction) {
                // The block ends the transaction before Release hands the connection on. If fn
                // returns without committing, the destructor rolls its work back.
                pqxx::work w(*c);
                fn(w);
            } else {
                pqxx::nontransaction w(*c);
                fn(w);
            }
            Release(std::move(c));
            return;
        } catch (const pqxx::in_doubt_error&) {
            // The commit may or may not have happened: the client asks again.
            c.reset();
            Release(nullptr);
            throw Unavailable("the database connection was lost during a commit");
        } catch (const pqxx::broken_connection&) {
            c.reset();
            // The slot is kept for the second attempt, which finds c null and connects anew; a
            // second loss gives Unavailable.
            if (attempt == 0) continue;
            Release(nullptr);
            throw Unavailable("the database cannot be reached");
        } catch (...) {
            // A failed statement leaves the connection usable once its
            // transaction is gone (the work's destructor aborted it).
            Release(std::move(c));
            throw;
        }
    }
}

void Database::EnsureSchema() {
    Run([](pqxx::transaction_base& w) {
        // Servers starting together would race on the catalogue otherwise.
        w.exec("SELECT pg_advisory_xact_lock(7340031)");
        // Each statement has IF NOT EXISTS, so a later start changes nothing in tables that are
        // already there. The advisory lock ends with the transaction.
        w.exec(kSchema);
        w.commit();
    });
}

}  // namespace server
