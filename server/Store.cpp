/*
 * Keeps players, devices, link codes, saves, scores and achievements in the database. Each public
 * method passes a callback to Run, when several statements must succeed together, or to RunOne,
 * and copies the rows into plain values before the connection goes back. The callbacks commit for
 * themselves; the helpers NewDevice and AddSteps work in the caller's transaction and leave the
 * commit to it. Limits and conflicts are mostly decided inside the SQL, where an empty result
 * means that nothing was written. Authenticate alone keeps state in memory, the verified_ map
 * under cacheMutex_.
 */
#include "Store.h"

#include "Crypto.h"

namespace server {
namespace {

// The quoted "T" and "Z" are copied by to_char as they are, giving dates such as
// 2024-01-02T03:04:05Z.
constexpr const char* kUtc = R"(to_char(%s AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS"Z"'))";

// The column becomes part of the SQL text, not a parameter, so pass only names fixed in the code.
// They must also be short: snprintf cuts the result at 159 characters.
std::string Utc(const char* column) {
    char buf[160];
    std::snprintf(buf, sizeof buf, kUtc, column);
    return buf;
}

// Reads by position: a query feeding this must select name, score, rank and date in that order.
BoardRow Row(const pqxx::row& r) {
    return BoardRow{r[0].as<std::string>(), r[1].as<int64_t>(), r[2].as<int64_t>(), r[3].as<std::string>()};
}

// Also by position: id, steps, unlocked, date.
AchievementRow Achievement(const pqxx::row& r) {
    return AchievementRow{r[0].as<std::string>(), r[1].as<int64_t>(), r[2].as<bool>(), r[3].as<std::string>()};
}

}  // namespace

// The secret leaves only in the returned token; the table gets its hash, so a lost token cannot be
// read back. For device 42 the token is "42." followed by 64 hex digits.
Credentials Store::NewDevice(pqxx::transaction_base& w, int64_t player) {
    const std::string secret = RandomSecret();
    const auto r = w.exec_params1("INSERT INTO devices(player_id, token_hash) VALUES ($1, $2) RETURNING id", player,
                                  Sha256Hex(secret));
    return Credentials{player, std::to_string(r[0].as<int64_t>()) + "." + secret};
}

Credentials Store::CreatePlayer(const std::string& name) {
    Credentials c;
    db_.Run([&](pqxx::transaction_base& w) {
        const auto r = w.exec_params1("INSERT INTO players(name) VALUES ($1) RETURNING id", name);
        // The player and the first device share one transaction, so no player is left without a
        // device if the second insert fails.
        c = NewDevice(w, r[0].as<int64_t>());
        w.commit();
    });
    return c;
}

// Returns the player the token belongs to, or nothing. A malformed token is turned away before any
// hashing or query. A device seen before is decided from verified_ alone, right or wrong secret.
// No statement here changes a devices row, which is what lets an entry stand; code that comes to
// change or delete one must also drop its entry.
std::optional<int64_t> Store::Authenticate(const std::string& token) {
    TokenParts t;
    if (!SplitToken(token, t)) return std::nullopt;
    const std::string hash = Sha256Hex(t.secret);
    {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        if (auto it = verified_.find(t.device); it != verified_.end())
            return ConstantTimeEqual(hash, it->second.first) ? std::optional<int64_t>(it->second.second) : std::nullopt;
    }
    std::optional<std::pair<std::string, int64_t>> row;
    // The cache lock is not held during the query, so a slow database does not stall devices
    // already cached. Two threads may look up the same device at once; both then store the same
    // row.
    db_.RunOne([&](pqxx::transaction_base& w) {
        const auto r = w.exec_params("SELECT token_hash, player_id FROM devices WHERE id = $1", t.device);
        if (!r.empty()) row.emplace(r[0][0].as<std::string>(), r[0][1].as<int64_t>());
        w.commit();
    });
    if (!row || !ConstantTimeEqual(hash, row->first)) return std::nullopt;
    std::lock_guard<std::mutex> lock(cacheMutex_);
    // Emptying the map bounds its memory and costs only one query for each device that comes back.
    if (verified_.size() > 200000) verified_.clear();
    // Stored only after the secret matched, so failed attempts do not fill the cache.
    verified_[t.device] = *row;
    return row->second;
}

std::string Store::CreateLinkCode(int64_t player) {
    std::string code;
    db_.Run([&](pqxx::transaction_base& w) {
        // One live code per player; spent and stale codes go with it.
        w.exec_params0("DELETE FROM link_codes WHERE player_id = $1 OR expires < now()", player);
        // A code already in use gives no row because of DO NOTHING, and another is drawn. A plain
        // insert would raise an error and abort the transaction, ending the retries.
        for (int attempt = 0; attempt < 8; ++attempt) {
            const std::string candidate = RandomLinkCode();
            const auto r = w.exec_params(
                "INSERT INTO link_codes(code, player_id, expires) VALUES ($1, $2, now() + make_interval(secs => $3)) "
                "ON CONFLICT (code) DO NOTHING RETURNING code",
                candidate, player, linkCodeSeconds_);
            if (!r.empty()) {
                code = candidate;
                break;
            }
        }
        // Leaving by exception rolls back the delete above as well, so the player's former code
        // stays.
        if (code.empty()) throw std::runtime_error("no free link code");
        w.commit();
    });
    return code;
}

std::optional<Credentials> Store::ClaimLinkCode(const std::string& code) {
    std::optional<Credentials> c;
    db_.Run([&](pqxx::transaction_base& w) {
        // Deleting the row is what makes the code good for one claim only.
        const auto r =
            w.exec_params("DELETE FROM link_codes WHERE code = $1 AND expires > now() RETURNING player_id", code);
        // The new device is created in the transaction that deletes the code: if the insert fails,
        // the code is still there to claim. An unknown or expired code deletes nothing and gives
        // no credentials.
        if (!r.empty()) c = NewDevice(w, r[0][0].as<int64_t>());
        w.commit();
    });
    return c;
}

// Writes a slot only if the caller knows its current state. Without ifMatch, or with 0, the slot
// must not exist yet and starts at revision 1. Otherwise ifMatch must equal the stored revision:
// at revision 4, a write with 4 stores the data as revision 5, while one with 3 changes nothing
// and reports 4, so a device with an old copy cannot overwrite a newer save.
SaveWrite Store::PutSave(int64_t player, const std::string& slot, const std::string& bytes,
                         std::optional<int64_t> ifMatch) {
    SaveWrite out;
    db_.RunOne([&](pqxx::transaction_base& w) {
        // Run may call this a second time, so the result starts afresh.
        out = SaveWrite{};
        // Sends the bytes as bytea; as text, a zero byte would not survive.
        const pqxx::binarystring data(bytes);
        pqxx::result r;
        if (!ifMatch || *ifMatch == 0) {
            // The count lets a player create a slot only while below the limit; a slot that exists
            // is left alone by DO NOTHING.
            r = w.exec_params(
                "INSERT INTO saves(player_id, slot, revision, data) SELECT $1, $2, 1, $3 "
                "WHERE (SELECT count(*) FROM saves WHERE player_id = $1) < $4 "
                "ON CONFLICT (player_id, slot) DO NOTHING RETURNING revision",
                player, slot, data, kMaxSlotsPerPlayer);
        } else {
            // The revision is compared and raised in one statement, so of two writers holding the
            // same revision only one succeeds.
            r = w.exec_params(
                "UPDATE saves SET revision = revision + 1, data = $4, updated = now() "
                "WHERE player_id = $1 AND slot = $2 AND revision = $3 RETURNING revision",
                player, slot, *ifMatch, data);
        }
        if (!r.empty()) {
            out.written = true;
            out.revision = r[0][0].as<int64_t>();
        } else {
            // Nothing was written; this finds out why. A row means a conflict, and its revision
            // goes back to the caller. No row after an attempt to create means the slot limit was
            // reached; no row after an update means there was no such save.
            const auto cur = w.exec_params("SELECT revision FROM saves WHERE player_id = $1 AND slot = $2", player, slot);
            if (!cur.empty()) out.revision = cur[0][0].as<int64_t>();
            else out.full = !ifMatch || *ifMatch == 0;
        }
        w.commit();
    });
    return out;
}

// The revision returned with the data is the one PutSave expects as ifMatch for the next write.
// Nothing is returned for a slot that was never written.
std::optional<std::pair<int64_t, std::string>> Store::GetSave(int64_t player, const std::string& slot) {
    std::optional<std::pair<int64_t, std::string>> out;
    db_.RunOne([&](pqxx::transaction_base& w) {
        const auto r = w.exec_params("SELECT revision, data FROM saves WHERE player_id = $1 AND slot = $2", player, slot);
        if (!r.empty()) out.emplace(r[0][0].as<int64_t>(), pqxx::binarystring(r[0][1]).str());
        w.commit();
    });
    return out;
}

// Returns the rank of the player's best score, not of the one submitted. With 90 and 70 from
// others and 50 stored, submitting 80 writes it, and only 90 is higher: rank 2. Submitting 40
// writes nothing, so "up" is empty; GREATEST skips the null and uses 50, giving rank 3. Equal
// scores share a rank, and repeating one's best keeps its earlier date.
int64_t Store::SubmitScore(int64_t player, const std::string& board, int64_t score, int level, int difficulty) {
    int64_t rank = 0;
    db_.RunOne([&](pqxx::transaction_base& w) {
        // One statement: the insert or raise, and the rank of the best score
        // (the outer query sees the table as it was before the statement, so
        // the best is the greater of the stored score and the one written).
        const auto r = w.exec_params1(
            "WITH up AS (INSERT INTO scores(board, player_id, score, level, difficulty) VALUES ($1, $2, $3, $4, $5) "
            "ON CONFLICT (board, player_id) DO UPDATE SET score = EXCLUDED.score, level = EXCLUDED.level, "
            "difficulty = EXCLUDED.difficulty, date = now() WHERE scores.score < EXCLUDED.score RETURNING score) "
            "SELECT 1 + count(*) FROM scores WHERE board = $1 AND score > GREATEST((SELECT score FROM up), "
            "(SELECT score FROM scores WHERE board = $1 AND player_id = $2))",
            board, player, score, level, difficulty);
        rank = r[0].as<int64_t>();
        w.commit();
    });
    return rank;
}

// Ties share a rank and leave a gap: 90, 90, 80 rank 1, 1, 3. Among equals the earlier date comes
// first, then the lower player id, which is also the order of the scores_rank index.
std::vector<BoardRow> Store::Top(const std::string& board, int limit) {
    std::vector<BoardRow> rows;
    db_.RunOne([&](pqxx::transaction_base& w) {
        const auto r = w.exec_params(
            "SELECT p.name, s.score, rank() OVER (ORDER BY s.score DESC), " + Utc("s.date") +
                " FROM scores s JOIN players p ON p.id = s.player_id WHERE s.board = $1 "
                "ORDER BY s.score DESC, s.date, s.player_id LIMIT $2",
            board, limit);
        for (const auto& row : r) rows.push_back(Row(row));
        w.commit();
    });
    return rows;
}

// Returns the player's row with up to count rows on either side. The window uses pos, which is
// unique, because rank repeats on ties. At pos 5 with count 2 it takes 3 to 7; at pos 1 only 1 to
// 3. A player with no score on the board leaves "me" empty, and so the result.
std::vector<BoardRow> Store::Around(const std::string& board, int64_t player, int count) {
    std::vector<BoardRow> rows;
    db_.RunOne([&](pqxx::transaction_base& w) {
        const auto r = w.exec_params(
            "WITH ordered AS (SELECT s.player_id, p.name, s.score, s.date, "
            "row_number() OVER (ORDER BY s.score DESC, s.date, s.player_id) AS pos, "
            "rank() OVER (ORDER BY s.score DESC) AS rank "
            "FROM scores s JOIN players p ON p.id = s.player_id WHERE s.board = $1), "
            "me AS (SELECT pos FROM ordered WHERE player_id = $2) "
            "SELECT o.name, o.score, o.rank, " + Utc("o.date") +
                " FROM ordered o, me WHERE o.pos BETWEEN me.pos - $3 AND me.pos + $3 ORDER BY o.pos",
            board, player, count);
        for (const auto& row : r) rows.push_back(Row(row));
        w.commit();
    });
    return rows;
}

// Returns nothing when the player has no room for another achievement. The count leaves out this
// id, so one that already has a row can still be unlocked at the limit. Steps already collected
// are kept.
std::optional<AchievementRow> Store::Unlock(int64_t player, const std::string& id) {
    std::optional<AchievementRow> ok;
    db_.RunOne([&](pqxx::transaction_base& w) {
        const auto r = w.exec_params(
            "INSERT INTO achievements(player_id, id, unlocked) SELECT $1, $2, true "
            "WHERE (SELECT count(*) FROM achievements WHERE player_id = $1 AND id <> $2) < $3 "
            "ON CONFLICT (player_id, id) DO UPDATE SET unlocked = true, updated = now() RETURNING id, steps, unlocked, " + Utc("updated"),
            player, id, kMaxAchievementsPerPlayer);
        if (!r.empty()) ok = Achievement(r[0]);
        w.commit();
    });
    return ok;
}

namespace {

// Adds steps and returns the new state, or nothing when a new id would exceed the player's limit.
// The sum stops at kMaxAchievementSteps: if that were 100, adding 10 to 95 would store 100. The
// inserted value is capped as well, so the addition cannot overflow. Reaching the cap does not set
// unlocked.
std::optional<AchievementRow> AddSteps(pqxx::transaction_base& w, int64_t player, const std::string& id, int64_t steps) {
    const auto r = w.exec_params(
        "INSERT INTO achievements(player_id, id, steps) SELECT $1, $2, LEAST($3::bigint, $4::bigint) "
        "WHERE (SELECT count(*) FROM achievements WHERE player_id = $1 AND id <> $2) < $5 "
        "ON CONFLICT (player_id, id) DO UPDATE SET steps = LEAST(achievements.steps + EXCLUDED.steps, $4::bigint), "
        "updated = now() RETURNING id, steps, unlocked, " + Utc("updated"),
        player, id, steps, kMaxAchievementSteps, kMaxAchievementsPerPlayer);
    if (r.empty()) return std::nullopt;
    return Achievement(r[0]);
}

}  // namespace

// Has no request key, so a call sent twice adds its steps twice.
std::optional<AchievementRow> Store::Increment(int64_t player, const std::string& id, int64_t steps) {
    std::optional<AchievementRow> ok;
    db_.RunOne([&](pqxx::transaction_base& w) {
        ok = AddSteps(w, player, id, steps);
        w.commit();
    });
    return ok;
}

// Adds the steps once per player and requestKey. The first call claims the key, adds the steps and
// stores its answer; a repeat gets that answer back without adding.
Store::Applied Store::Increment(int64_t player, const std::string& id, int64_t steps, const std::string& requestKey) {
    Applied out;
    // One transaction: the claim, the steps and the answer kept are seen together or not at all.
    db_.Run([&](pqxx::transaction_base& w) {
        out = Applied{};
        // A few expired ids go with every increment, so the table stays bounded
        // without a job of its own.
        w.exec_params0(
            "DELETE FROM applied_increments WHERE ctid IN (SELECT ctid FROM applied_increments "
            "WHERE created < now() - make_interval(days => $1) LIMIT 100)",
            kAppliedKeyDays);
        // Claiming the id first: a repeat arriving at the same time on another
        // server waits here for this transaction and then finds it applied.
        const auto claimed = w.exec_params(
            "INSERT INTO applied_increments(player_id, request_key, id, steps, result_steps, result_unlocked, result_date) "
            "VALUES ($1, $2, $3, $4, 0, false, '') ON CONFLICT (player_id, request_key) DO NOTHING RETURNING 1",
            player, requestKey, id, steps);
        // No row returned means the key was claimed before. The zeros and the empty date of a
        // fresh claim are not visible to others, because they are replaced before the commit.
        if (claimed.empty()) {
            const auto r = w.exec_params(
                "SELECT id, steps, result_steps, result_unlocked, result_date FROM applied_increments "
                "WHERE player_id = $1 AND request_key = $2",
                player, requestKey);
            if (r.empty()) throw std::runtime_error("an applied increment vanished while it was read");
            // The same key with another id or step count is not a repeat: it is flagged and adds
            // nothing.
            if (r[0][0].as<std::string>() != id || r[0][1].as<int64_t>() != steps) {
                out.otherRequest = true;
            } else {
                out.repeat = true;
                // The answer as it was first given, even if the achievement has gained steps
                // since.
                out.row = AchievementRow{id, r[0][2].as<int64_t>(), r[0][3].as<bool>(), r[0][4].as<std::string>()};
            }
            // Nothing was added here, but the commit keeps the clean-up of old keys.
            w.commit();
            return;
        }
        out.row = AddSteps(w, player, id, steps);
        // Refused (no room): nothing is remembered, a repeat is refused alike.
        if (!out.row) return;
        // Puts the real answer in place of the placeholders. Without it a repeat would be told 0
        // steps.
        w.exec_params0(
            "UPDATE applied_increments SET result_steps = $3, result_unlocked = $4, result_date = $5 "
            "WHERE player_id = $1 AND request_key = $2",
            player, requestKey, out.row->steps, out.row->unlocked, out.row->date);
        w.commit();
    });
    return out;
}

// Sorted by id, so the order is stable between calls; empty for a player without achievements.
std::vector<AchievementRow> Store::Achievements(int64_t player) {
    std::vector<AchievementRow> rows;
    db_.RunOne([&](pqxx::transaction_base& w) {
        const auto r = w.exec_params(
            "SELECT id, steps, unlocked, " + Utc("updated") + " FROM achievements WHERE player_id = $1 ORDER BY id",
            player);
        for (const auto& row : r) rows.push_back(Achievement(row));
        w.commit();
    });
    return rows;
}

}  // namespace server
