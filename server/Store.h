#pragma once
// What the API does to the database, one transaction per operation. Every
// statement is parameterised and names the player it acts for.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Database.h"

namespace server {

inline constexpr int kMaxSlotsPerPlayer = 8;
inline constexpr int kMaxAchievementsPerPlayer = 64;
inline constexpr int64_t kMaxAchievementSteps = 1000000;
// How long the request id of an applied increment is remembered.
inline constexpr int kAppliedKeyDays = 30;

struct Credentials {
    int64_t player = 0;
    std::string token;  // given to the device once, stored only as its hash
};

struct SaveWrite {
    bool written = false;
    int64_t revision = 0;  // the new one, or the stored one on a conflict (0: none)
    bool full = false;     // the player has no room for another slot
};

struct BoardRow {
    std::string name;
    int64_t score = 0, rank = 0;
    std::string date;  // UTC, ISO 8601
};

struct AchievementRow {
    std::string id;
    int64_t steps = 0;
    bool unlocked = false;
    std::string date;
};

class Store {
public:
    Store(Database& db, int linkCodeSeconds) : db_(db), linkCodeSeconds_(linkCodeSeconds) {}

    Credentials CreatePlayer(const std::string& name);
    // The player the bearer token belongs to; none for an unknown or wrong token.
    std::optional<int64_t> Authenticate(const std::string& token);

    std::string CreateLinkCode(int64_t player);
    // A new device of the code's player; none when the code is unknown,
    // expired or used.
    std::optional<Credentials> ClaimLinkCode(const std::string& code);

    SaveWrite PutSave(int64_t player, const std::string& slot, const std::string& bytes,
                      std::optional<int64_t> ifMatch);
    // (revision, bytes), none when the slot was never written.
    std::optional<std::pair<int64_t, std::string>> GetSave(int64_t player, const std::string& slot);

    // Keeps the player's best score on the board; returns the rank of that best.
    int64_t SubmitScore(int64_t player, const std::string& board, int64_t score, int level, int difficulty);
    std::vector<BoardRow> Top(const std::string& board, int limit);
    // Rows around the player's own (count above and below); empty when the player has no score.
    std::vector<BoardRow> Around(const std::string& board, int64_t player, int count);

    // The achievement as it now stands; none when the player has no room for another.
    std::optional<AchievementRow> Unlock(int64_t player, const std::string& id);
    std::optional<AchievementRow> Increment(int64_t player, const std::string& id, int64_t steps);
    // The same with the client's request id: a repeat of an applied one adds
    // nothing and gives the first answer again.
    struct Applied {
        std::optional<AchievementRow> row;  // none: no room for another achievement
        bool repeat = false;
        bool otherRequest = false;  // the id was used for another achievement or step count
    };
    Applied Increment(int64_t player, const std::string& id, int64_t steps, const std::string& requestKey);
    std::vector<AchievementRow> Achievements(int64_t player);

private:
    Credentials NewDevice(pqxx::transaction_base& w, int64_t player);

    Database& db_;
    int linkCodeSeconds_;
    // Tokens are never revoked, so a verified device keeps its hash and
    // player here and needs no database round trip next time.
    std::mutex cacheMutex_;
    std::unordered_map<int64_t, std::pair<std::string, int64_t>> verified_;
};

}  // namespace server
