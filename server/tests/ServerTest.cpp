// The server's contract against a real PostgreSQL and two running servers
// over one database (run-server-tests.sh starts them and passes their
// addresses and the database in the environment).
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include "Config.h"
#include "Crypto.h"
#include "ScoreCap.h"
#include "tools/SampleSave.h"

namespace {

using nlohmann::json;

// Checks the HTTP contract: requests go through Api::Call to one of two servers, a and b, and the
// Reply is compared with the expected status, body and headers. Some writes go in through one
// server and are read through the other, which shows that the state is in the shared database.
// Tests register their own players and so do not meet each other's saves; leaderboards are shared,
// so a test that expects exact ranks needs a board to itself. A few tests open the database
// directly to see what is stored or to age a row. The last test calls ReadConfig and needs no
// server.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// One answer, copied out of the library's result. Status 0 means that none came, so a comparison
// with an expected HTTP status fails without a separate check for a missing answer.
struct Reply {
    int status = 0;
    std::string body;
    json j;
    std::string etag;
    httplib::Headers headers;
    // The header's value, "-" when the answer has none (or several, which a
    // browser refuses for CORS).
    std::string Header(const std::string& name) const {
        return headers.count(name) == 1 ? headers.find(name)->second : "-";
    }
};

// One server's client; tokens are passed per call.
class Api {
public:
    explicit Api(const std::string& url) : cli_(url) {
        cli_.set_read_timeout(10);
        cli_.set_tcp_nodelay(true);
    }

    // Sends once and does not retry, unlike a game client: tests for 429, 503 and conflicts must
    // see the first answer. Methods not named here go out as POST with a JSON content type.
    Reply Call(const std::string& method, const std::string& path, const std::string& token = "",
               const std::string& body = "", const httplib::Headers& extra = {}) {
        httplib::Headers h = extra;
        if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
        httplib::Result r = method == "GET"       ? cli_.Get(path, h)
                            : method == "PUT"     ? cli_.Put(path, h, body, "application/octet-stream")
                            : method == "OPTIONS" ? cli_.Options(path, h)
                                                  : cli_.Post(path, h, body, "application/json");
        Reply out;
        if (!r) return out;
        out.status = r->status;
        out.body = r->body;
        out.etag = r->get_header_value("ETag");
        out.headers = r->headers;
        // Left null for other content types; text that does not parse gives a discarded value, not
        // an exception. Either way contains() is false and the test fails on its own check.
        if (r->get_header_value("Content-Type") == "application/json") out.j = json::parse(r->body, nullptr, false);
        return out;
    }

private:
    httplib::Client cli_;
};

// A save file of the game's own writer; the same bytes for the same coins
// (a record is stamped with the time it is made).
std::string SaveBytes(int coins) {
    // Kept for the whole process, so SaveBytes(111) in two places is the same file and a body read
    // back can be compared byte for byte.
    static std::map<int, std::string> made;
    if (auto it = made.find(coins); it != made.end()) return it->second;
    return made[coins] = SampleSave(coins);
}

// gtest makes a new object for each test, so the clients start fresh, but rows stay in the
// database from one test to the next.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (Env("NABBER_SERVER_URL").empty()) GTEST_SKIP() << "run through run-server-tests.sh";
    }
    Api a{Env("NABBER_SERVER_URL")};
    Api b{Env("NABBER_SERVER_URL_2")};

    struct Player {
        int64_t id;
        std::string token;
    };
    Player Register(const std::string& name = "Ned") {
        Reply r = a.Call("POST", "/v1/players", "", json{{"name", name}}.dump());
        // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT. An
        // answer without these fields gives player 0 and an empty token.
        EXPECT_EQ(r.status, 201) << r.body;
        return Player{r.j.value("player", int64_t{0}), r.j.value("token", std::string())};
    }
    Reply Score(const Player& p, const std::string& board, int64_t score, int level = 1, json difficulty = 1) {
        return a.Call("POST", "/v1/leaderboards/" + board + "/scores", p.token,
                      json{{"score", score}, {"level", level}, {"difficulty", difficulty}}.dump());
    }
};

TEST_F(ServerTest, PlayersGetA256BitTokenStoredOnlyAsItsHash) {
    Player p = Register("Ned Nabber");
    ASSERT_GT(p.id, 0);
    server::TokenParts parts;
    ASSERT_TRUE(server::SplitToken(p.token, parts)) << p.token;
    // 64 hexadecimal digits at 4 bits each are the 256 bits.
    EXPECT_EQ(parts.secret.size(), 64u);  // 32 random bytes

    pqxx::connection c(Env("NABBER_DATABASE"));
    pqxx::work w(c);
    const auto row = w.exec_params1("SELECT token_hash, player_id FROM devices WHERE id = $1", parts.device);
    EXPECT_EQ(row[0].as<std::string>(), server::Sha256Hex(parts.secret));
    EXPECT_EQ(row[1].as<int64_t>(), p.id);
    // The secret itself is in no column of any table.
    const auto dump = w.exec("SELECT string_agg(t::text, ' ') FROM (SELECT * FROM devices) t");
    // t::text turns a whole row into text, so the search covers each column of devices. The empty
    // default stands in if the aggregate is null.
    EXPECT_EQ(dump[0][0].as<std::string>("").find(parts.secret), std::string::npos);

    // Two registrations never share a token.
    EXPECT_NE(Register().token, p.token);
}

TEST_F(ServerTest, BadRegistrationsAreRefused) {
    // Bodies refused for the name's content, length or type, for a missing name, or for not being
    // a JSON object. The last has a good name, so its size alone gives 413. The name accepted at
    // the end is 24 characters but 46 bytes in UTF-8: the limit counts characters.
    const struct {
        std::string body;
        int status;
    } cases[] = {
        {R"({"name": ""})", 400},
        {R"({"name": "   "})", 400},
        {R"({"name": "a\u0001b"})", 400},
        {R"({"name": "a\u0085b"})", 400},
        {json{{"name", std::string(25, 'x')}}.dump(), 400},
        {R"({"name": 7})", 400},
        {R"({})", 400},
        {"not json", 400},
        {"[1,2]", 400},
        {json{{"name", "Ned"}, {"pad", std::string(5000, 'x')}}.dump(), 413},
    };
    for (const auto& c : cases) {
        Reply r = a.Call("POST", "/v1/players", "", c.body);
        EXPECT_EQ(r.status, c.status) << c.body.substr(0, 40);
        EXPECT_TRUE(r.j.contains("error")) << r.body;
    }
    // Twenty-four characters of any script are fine.
    EXPECT_EQ(a.Call("POST", "/v1/players", "", json{{"name", "Нэд Наббер ümlaut ☃☃☃☃☃☃"}}.dump()).status, 201);
}

TEST_F(ServerTest, EveryPlayerRouteNeedsAValidToken) {
    Player p = Register();
    server::TokenParts parts;
    ASSERT_TRUE(server::SplitToken(p.token, parts));
    // The right device with another secret, a token of no form, none at all.
    const std::string forged = std::to_string(parts.device) + "." + server::RandomSecret();
    const struct {
        const char* method;
        const char* path;
        const char* body;
    } routes[] = {
        {"POST", "/v1/link-codes", ""},
        {"PUT", "/v1/saves/main", ""},
        {"GET", "/v1/saves/main", ""},
        {"POST", "/v1/leaderboards/board_a/scores", R"({"score":1,"level":1,"difficulty":1})"},
        {"POST", "/v1/achievements/achievement_rockstar_i/unlock", ""},
        {"POST", "/v1/achievements/achievement_rockstar_i/increment", R"({"steps":1})"},
        {"GET", "/v1/achievements", ""},
    };
    // The last token is the right one with a character added, so a match on the beginning must not
    // be enough.
    for (const auto& r : routes)
        for (const std::string& token : {std::string(), forged, std::string("garbage"), p.token + "0"}) {
            Reply reply = a.Call(r.method, r.path, token, SaveBytes(1));
            EXPECT_EQ(reply.status, 401) << r.method << " " << r.path << " with \"" << token << "\"";
        }
    // The true token still works after those refusals, so the 401s came from the tokens and not
    // from the player.
    EXPECT_EQ(a.Call("GET", "/v1/achievements", p.token).status, 200);
}

TEST_F(ServerTest, SavesKeepRevisionsAndRefuseStaleWrites) {
    Player p = Register();
    const std::string one = SaveBytes(10), two = SaveBytes(20), three = SaveBytes(30);
    EXPECT_EQ(a.Call("GET", "/v1/saves/main", p.token).status, 404);

    Reply r = a.Call("PUT", "/v1/saves/main", p.token, one);  // first write: no If-Match needed
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.j["revision"], 1);
    r = a.Call("PUT", "/v1/saves/main", p.token, two);  // a second device's blind write
    EXPECT_EQ(r.status, 409);
    // A conflict names the stored revision, which a client needs to read the file and try again.
    EXPECT_EQ(r.j["revision"], 1);
    r = a.Call("PUT", "/v1/saves/main", p.token, two, {{"If-Match", "1"}});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.j["revision"], 2);
    // Revision 1 in the quoted form that ETag uses. A form the server could not read would give
    // 400, so the 409 shows that it was understood and found stale.
    r = b.Call("PUT", "/v1/saves/main", p.token, three, {{"If-Match", "\"1\""}});  // stale, on the other server
    EXPECT_EQ(r.status, 409);
    EXPECT_EQ(r.j["revision"], 2);

    r = b.Call("GET", "/v1/saves/main", p.token);
    EXPECT_EQ(r.status, 200);
    // The refused write of the third file left no trace: the second is still stored, at revision
    // 2.
    EXPECT_EQ(r.body, two);
    EXPECT_EQ(r.etag, "\"2\"");
    // If-Match on a slot never written names revision 0.
    r = a.Call("PUT", "/v1/saves/other", p.token, one, {{"If-Match", "4"}});
    EXPECT_EQ(r.status, 409);
    EXPECT_EQ(r.j["revision"], 0);
}

TEST_F(ServerTest, SavesAreCheckedByTheGamesReaderAndBounded) {
    Player p = Register();
    std::string cut = SaveBytes(5);
    // Half a file still begins like a real save, so a check of the start alone would pass it.
    cut.resize(cut.size() / 2);
    std::string big = SaveBytes(5);
    // 1048576 + 10 bytes. The start is a valid save, and the answer is about the size (413), not
    // the content (422).
    big.resize((1u << 20) + 10, '\0');
    const struct {
        std::string body;
        httplib::Headers headers;
        int status;
    } cases[] = {
        {"", {}, 422},
        {"not a save file", {}, 422},
        {cut, {}, 422},
        {big, {}, 413},
        {SaveBytes(5), {{"If-Match", "x"}}, 400},
        {SaveBytes(5), {{"If-Match", "-1"}}, 400},
    };
    for (const auto& c : cases) {
        Reply r = a.Call("PUT", "/v1/saves/main", p.token, c.body, c.headers);
        EXPECT_EQ(r.status, c.status) << c.body.size() << " bytes";
        EXPECT_TRUE(r.j.contains("error")) << r.body;
    }
    EXPECT_EQ(a.Call("GET", "/v1/saves/main", p.token).status, 404);  // nothing refused was kept
    // Slot names are bounded, and so is the number of slots.
    EXPECT_EQ(a.Call("PUT", "/v1/saves/" + std::string(65, 's'), p.token, SaveBytes(1)).status, 404);
    // An escaped slash must not slip a second path segment into a slot name.
    EXPECT_EQ(a.Call("PUT", "/v1/saves/a%2Fb", p.token, SaveBytes(1)).status, 404);
    // s0 to s7 fill the eight slots of kMaxSlotsPerPlayer. They fit only because the refused
    // writes to main took no slot.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(a.Call("PUT", "/v1/saves/s" + std::to_string(i), p.token, SaveBytes(i)).status, 200);
    // The ninth slot is refused, while a new revision of an existing slot is still taken when the
    // player is full.
    EXPECT_EQ(a.Call("PUT", "/v1/saves/s8", p.token, SaveBytes(8)).status, 409);
    EXPECT_EQ(a.Call("PUT", "/v1/saves/s0", p.token, SaveBytes(9), {{"If-Match", "1"}}).status, 200);
}

TEST_F(ServerTest, APlayerSeesAndTouchesOnlyItsOwnRows) {
    Player ned = Register("Ned"), other = Register("Other");
    ASSERT_EQ(a.Call("PUT", "/v1/saves/main", ned.token, SaveBytes(111)).status, 200);
    ASSERT_EQ(a.Call("POST", "/v1/achievements/achievement_rockstar_i/unlock", ned.token).status, 200);

    // The same 404 as for a slot never written, so the answer does not tell that Ned has one.
    EXPECT_EQ(a.Call("GET", "/v1/saves/main", other.token).status, 404);
    // The other player's first write makes its own slot and leaves Ned's alone.
    EXPECT_EQ(a.Call("PUT", "/v1/saves/main", other.token, SaveBytes(222)).status, 200);
    EXPECT_EQ(a.Call("GET", "/v1/saves/main", ned.token).body, SaveBytes(111));
    EXPECT_EQ(a.Call("GET", "/v1/achievements", other.token).j["achievements"].size(), 0u);
}

TEST_F(ServerTest, ScoresAboveWhatTheLevelsGiveAreRefused) {
    // The expected limits come from the server's own ScoreCap and not from fixed numbers, so they
    // follow a change to the levels.
    server::ScoreCap caps;
    for (int difficulty : {1, 3}) {
        SCOPED_TRACE(difficulty);
        const auto cap = caps.MaxScore(7, difficulty);
        ASSERT_TRUE(cap);
        // A level's coins, gems, items and stars: some thousands of points.
        EXPECT_GT(*cap, 1000);
        EXPECT_LT(*cap, 100000);
        // The game posts its total: the best scores of levels 1..3 together.
        const int64_t sum = *caps.MaxScore(1, difficulty) + *caps.MaxScore(2, difficulty) + *caps.MaxScore(3, difficulty);
        ASSERT_EQ(caps.MaxTotal(3, difficulty), sum);
        Player p = Register();
        // One point above level 3's own maximum is fine, because the limit is on the total of the
        // levels so far.
        Reply overOneLevel = Score(p, "board_cap", *caps.MaxScore(3, difficulty) + 1, 3, difficulty);
        EXPECT_EQ(overOneLevel.status, 200) << overOneLevel.body;
        Reply over = Score(p, "board_cap", sum + 1, 3, difficulty);
        EXPECT_EQ(over.status, 422);
        EXPECT_EQ(over.j.value("error", ""), "levels 1 to 3 give at most " + std::to_string(sum) + " points in all");
        // sum is accepted and sum + 1 refused: the limit itself is allowed.
        Reply all = Score(p, "board_cap", sum, 3, difficulty);
        EXPECT_EQ(all.status, 200) << all.body;
        EXPECT_EQ(Score(p, "board_cap", 1000000, 7, difficulty).status, 422);
        const int64_t one = *caps.MaxScore(1, difficulty);
        EXPECT_EQ(Score(p, "board_cap", one, 1, difficulty).status, 200);
        Reply overFirst = Score(p, "board_cap", one + 1, 1, difficulty);
        EXPECT_EQ(overFirst.status, 422);
        EXPECT_EQ(overFirst.j.value("error", ""), "level 1 gives at most " + std::to_string(one) + " points in all");
    }
    // Higher levels are taller buildings and give more.
    EXPECT_GT(*caps.MaxScore(80, 2), *caps.MaxScore(1, 2));
    // The highest level's total: every building planned once, an honest total
    // taken and a higher one refused.
    const auto top = caps.MaxTotal(1000, 2);
    ASSERT_TRUE(top);
    EXPECT_GT(*top, *caps.MaxTotal(999, 2));
    EXPECT_LT(*top, int64_t{INT32_MAX});
    Player best = Register();
    EXPECT_EQ(Score(best, "board_cap", *top, 1000, 2).status, 200);
    EXPECT_EQ(Score(best, "board_cap", *top + 1, 1000, 2).status, 422);

    Player p = Register();
    // Levels run from 1 to 1000, difficulty from 1 to 3, and a score is a whole number that is not
    // negative. Numbers in quotes and fractions are not converted. The last row is accepted in
    // spite of the array's name: a difficulty may also be given by a known name.
    const struct {
        json body;
        int status;
    } bad[] = {
        {{{"score", 10}, {"level", 0}, {"difficulty", 1}}, 400},
        {{{"score", 10}, {"level", 1001}, {"difficulty", 1}}, 400},
        {{{"score", -1}, {"level", 1}, {"difficulty", 1}}, 400},
        {{{"score", 10}, {"level", 1}, {"difficulty", 4}}, 400},
        {{{"score", 10}, {"level", 1}, {"difficulty", "Impossible"}}, 400},
        {{{"score", "10"}, {"level", 1}, {"difficulty", 1}}, 400},
        {{{"score", 1.5}, {"level", 1}, {"difficulty", 1}}, 400},
        {{{"level", 1}, {"difficulty", 1}}, 400},
        {{{"score", 10}, {"level", 1}, {"difficulty", "Hard"}}, 200},
    };
    for (const auto& c : bad)
        EXPECT_EQ(a.Call("POST", "/v1/leaderboards/board_cap/scores", p.token, c.body.dump()).status, c.status)
            << c.body.dump();
    EXPECT_EQ(Score(p, "no_such_board", 10).status, 404);
}

TEST_F(ServerTest, LeaderboardsRankTheBestScoreOfEachPlayer) {
    Player top = Register("Top"), tied1 = Register("Tied One"), tied2 = Register("Tied Two"), low = Register("Low");
    // Exact ranks need board_a to hold no other rows: no other test here gets a score onto it.
    EXPECT_EQ(Score(top, "board_a", 300).j["rank"], 1);
    EXPECT_EQ(Score(tied1, "board_a", 200).j["rank"], 2);
    // A rank is one more than the number of better scores. Equal scores share rank 2, and the next
    // player is 4, not 3.
    EXPECT_EQ(Score(tied2, "board_a", 200).j["rank"], 2);
    EXPECT_EQ(Score(low, "board_a", 50).j["rank"], 4);
    EXPECT_EQ(Score(low, "board_a", 10).j["rank"], 4);  // a worse run keeps the best
    // 250 passes the two scores of 200, so the rank goes from 4 to 2.
    EXPECT_EQ(Score(low, "board_a", 250).j["rank"], 2);

    Reply r = b.Call("GET", "/v1/leaderboards/board_a?limit=3");
    ASSERT_EQ(r.status, 200) << r.body;
    // A reference into r.j, valid until r is assigned again below.
    const json& rows = r.j["rows"];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["name"], "Top");
    EXPECT_EQ(rows[0]["score"], 300);
    EXPECT_EQ(rows[1]["name"], "Low");
    EXPECT_EQ(rows[2]["rank"], 3);
    EXPECT_EQ(rows[2]["name"], "Tied One");  // ties in the order they were reached
    EXPECT_EQ(rows[0]["date"].get<std::string>().size(), 20u);  // 2027-01-01T20:00:00Z

    r = a.Call("GET", "/v1/leaderboards/board_a?around=me&limit=2", tied2.token);
    ASSERT_EQ(r.status, 200) << r.body;
    ASSERT_EQ(r.j["rows"].size(), 2u);  // the one above, and me at the bottom
    EXPECT_EQ(r.j["rows"][1]["name"], "Tied Two");
    // Rank 3 again, though Tied Two stands fourth in the list: ties share a rank here too.
    EXPECT_EQ(r.j["rows"][1]["rank"], 3);
    EXPECT_EQ(a.Call("GET", "/v1/leaderboards/board_b?around=me", tied2.token).j["rows"].size(), 0u);

    // Without a token there is no player to centre the rows on, while the plain top list above
    // needed none.
    EXPECT_EQ(a.Call("GET", "/v1/leaderboards/board_a?around=me").status, 401);
    EXPECT_EQ(a.Call("GET", "/v1/leaderboards/board_a?around=you", top.token).status, 400);
    // 0 and 101 lie outside the range; an empty limit is an error and does not fall back to a
    // default.
    for (const char* limit : {"0", "101", "x", ""})
        EXPECT_EQ(a.Call("GET", std::string("/v1/leaderboards/board_a?limit=") + limit).status, 400) << limit;
    EXPECT_EQ(a.Call("GET", "/v1/leaderboards/unknown").status, 404);
}

TEST_F(ServerTest, LinkCodesGiveASecondDeviceOnceAndExpire) {
    Player p = Register();
    ASSERT_EQ(a.Call("PUT", "/v1/saves/main", p.token, SaveBytes(77)).status, 200);
    Reply code = a.Call("POST", "/v1/link-codes", p.token);
    ASSERT_EQ(code.status, 201) << code.body;
    const std::string c = code.j["code"];
    EXPECT_TRUE(server::IsLinkCode(c)) << c;

    // Claimed on the other server: both share one database.
    Reply claim = b.Call("POST", "/v1/link-codes/" + c + "/claim");
    ASSERT_EQ(claim.status, 200) << claim.body;
    EXPECT_EQ(claim.j["player"], p.id);
    const std::string second = claim.j["token"];
    EXPECT_NE(second, p.token);
    EXPECT_EQ(a.Call("GET", "/v1/saves/main", second).body, SaveBytes(77));
    EXPECT_EQ(a.Call("POST", "/v1/link-codes/" + c + "/claim").status, 404);  // once only

    // A new code replaces the one before it.
    const std::string first = a.Call("POST", "/v1/link-codes", p.token).j["code"];
    // Asked for by the second device: codes belong to the player, so this replaces the one the
    // first device got.
    const std::string latest = a.Call("POST", "/v1/link-codes", second).j["code"];
    // Should both codes happen to be equal, first would still be good, and claiming it here would
    // use up latest.
    if (first != latest) {
        EXPECT_EQ(a.Call("POST", "/v1/link-codes/" + first + "/claim").status, 404);
    }
    // The servers under test give codes two seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_EQ(a.Call("POST", "/v1/link-codes/" + latest + "/claim").status, 404);

    for (const char* bad : {"ABC", "abcdef", "000000", "ABCDEFGH"})
        EXPECT_EQ(a.Call("POST", std::string("/v1/link-codes/") + bad + "/claim").status, 404) << bad;
}

TEST_F(ServerTest, AchievementsUnlockAndCountSteps) {
    Player p = Register();
    Reply r = a.Call("POST", "/v1/achievements/achievement_java_junkie_i/increment", p.token, R"({"steps": 2})");
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.j["steps"], 2);
    r = a.Call("POST", "/v1/achievements/achievement_java_junkie_i/increment", p.token, R"({"steps": 3})");
    EXPECT_EQ(r.j["steps"], 5);
    // Five steps do not unlock here: unlocking is a call of its own.
    EXPECT_EQ(r.j["unlocked"], false);
    EXPECT_EQ(a.Call("POST", "/v1/achievements/achievement_midas_touch_i/unlock", p.token).j["unlocked"], true);
    // One request may not add 0 or 10001 steps, and a quoted number or a missing count is refused
    // as well.
    for (const char* body : {R"({"steps": 0})", R"({"steps": 10001})", R"({"steps": "1"})", "{}"})
        EXPECT_EQ(a.Call("POST", "/v1/achievements/achievement_java_junkie_i/increment", p.token, body).status, 400)
            << body;
    EXPECT_EQ(a.Call("POST", "/v1/achievements/Bad-Id/unlock", p.token).status, 404);

    r = b.Call("GET", "/v1/achievements", p.token);
    ASSERT_EQ(r.status, 200);
    ASSERT_EQ(r.j["achievements"].size(), 2u);
    // The checks by index rely on the server giving the list in a fixed order.
    EXPECT_EQ(r.j["achievements"][0]["id"], "achievement_java_junkie_i");
    EXPECT_EQ(r.j["achievements"][0]["steps"], 5);
    EXPECT_EQ(r.j["achievements"][1]["unlocked"], true);
}

// A client sends an increment again when its answer was lost: with the same
// request id it counts once, on either server, also when both come at once.
TEST_F(ServerTest, AnIncrementWithARequestIdCountsOnce) {
    const std::string path = "/v1/achievements/achievement_java_junkie_i/increment";
    auto send = [&](Api& server, const Player& p, const std::string& key, int steps) {
        return server.Call("POST", path, p.token, json{{"steps", steps}}.dump(), {{"Idempotency-Key", key}});
    };
    // Index 0 is enough, as players in this test touch a single achievement.
    auto stepsOf = [&](const Player& p) {
        Reply r = a.Call("GET", "/v1/achievements", p.token);
        return r.j["achievements"].empty() ? json(0) : r.j["achievements"][0]["steps"];
    };
    Player p = Register(), q = Register();
    Reply first = send(a, p, "k-1", 2);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.j["steps"], 2);
    Reply again = send(b, p, "k-1", 2);
    EXPECT_EQ(again.status, 200) << again.body;
    // The body repeats byte for byte; the header below is what tells that nothing was added.
    EXPECT_EQ(again.body, first.body);
    EXPECT_EQ(again.Header("Idempotent-Replayed"), "true");
    EXPECT_EQ(send(a, p, "k-2", 3).j["steps"], 5);
    EXPECT_EQ(send(a, q, "k-1", 1).j["steps"], 1) << "ids are the player's own";
    EXPECT_EQ(stepsOf(p), 5);

    // Both servers at once with one id: one adds, the other gives its answer.
    std::vector<Reply> replies(2);
    // Each thread has its own client and writes its own element of replies, so no lock is needed.
    std::thread t1([&] { replies[0] = send(a, p, "k-3", 4); });
    std::thread t2([&] { replies[1] = send(b, p, "k-3", 4); });
    t1.join();
    t2.join();
    EXPECT_EQ(replies[0].status, 200);
    EXPECT_EQ(replies[0].body, replies[1].body);
    // 5 + 4. Counting both would give 13.
    EXPECT_EQ(stepsOf(p), 9);

    // An id for another increment, or not an id at all, is refused and adds nothing.
    EXPECT_EQ(send(a, p, "k-1", 5).status, 422);
    // A key of 65 characters and one with a space are malformed (400), unlike a known key sent
    // with other steps (422).
    EXPECT_EQ(send(a, p, std::string(65, 'k'), 1).status, 400);
    EXPECT_EQ(send(a, p, "bad key", 1).status, 400);
    EXPECT_EQ(stepsOf(p), 9);

    // Remembered for a bounded time: an expired id is forgotten and counts again.
    {
        pqxx::connection c(Env("NABBER_DATABASE"));
        pqxx::work w(c);
        // Ages the row past the 30 days of kAppliedKeyDays, as the test cannot wait for it.
        w.exec_params0("UPDATE applied_increments SET created = now() - interval '31 days' "
                       "WHERE player_id = $1 AND request_key = 'k-1'", p.id);
        // A pqxx::work that ends without commit is rolled back, and k-1 would still be remembered.
        w.commit();
    }
    EXPECT_EQ(send(a, p, "k-4", 1).j["steps"], 10);  // sweeps the expired
    // The request that gave 422 above is now a new one: 10 + 5.
    EXPECT_EQ(send(a, p, "k-1", 5).j["steps"], 15);
}

TEST_F(ServerTest, EachTokenHasARequestRate) {
    Player busy = Register(), calm = Register();
    int refused = 0;
    // Twice the burst of 30, sent back to back, so the allowance runs out unless it refills about
    // as fast as the loop sends.
    for (int i = 0; i < 60; ++i) {
        Reply r = a.Call("GET", "/v1/achievements", busy.token);
        if (r.status == 429) {
            ++refused;
            EXPECT_TRUE(r.j.contains("error"));
        } else {
            EXPECT_EQ(r.status, 200);
        }
    }
    EXPECT_GT(refused, 0);  // the servers under test allow a burst of 30
    // The other token is still served by the same server, so the count is kept per token.
    EXPECT_EQ(a.Call("GET", "/v1/achievements", calm.token).status, 200);
}

TEST_F(ServerTest, ServersLiveThroughADatabaseRestart) {
    const std::string restart = Env("NABBER_RESTART_DATABASE");
    if (restart.empty()) GTEST_SKIP() << "no way to restart the database given";
    Player p = Register();
    ASSERT_EQ(a.Call("PUT", "/v1/saves/main", p.token, SaveBytes(1)).status, 200);
    ASSERT_EQ(std::system(restart.c_str()), 0);
    // Every pooled connection is gone: the first requests may be told to
    // come back (503), never anything else, and soon they go through.
    for (Api* server : {&a, &b}) {
        Reply r;
        // Up to 100 tries with pauses of 100 ms, about ten seconds of waiting for each server. An
        // answer other than 503 ends the loop; a missing one has status 0 and so fails the check.
        for (int i = 0; i < 100; ++i) {
            r = server->Call("GET", "/v1/saves/main", p.token);
            if (r.status != 503) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_EQ(r.status, 200) << r.body;
    }
    // If-Match 1 is accepted only if the revision survived the restart.
    Reply r = b.Call("PUT", "/v1/saves/main", p.token, SaveBytes(2), {{"If-Match", "1"}});
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(a.Call("GET", "/v1/saves/main", p.token).body, SaveBytes(2));
}

// The first server lets the game's page call it from a browser; the second
// has no allowed origins and so answers as it would without them.
TEST_F(ServerTest, PagesOfTheAllowedOriginsMayCallFromABrowser) {
    const std::string page = "http://localhost:8000";
    const httplib::Headers fromPage{{"Origin", page}};
    const httplib::Headers fromElsewhere{{"Origin", "http://evil.example"}};
    // What a browser sends before a PUT with these headers: a preflight, which names them and
    // carries no token.
    const httplib::Headers asking{{"Origin", page},
                                  {"Access-Control-Request-Method", "PUT"},
                                  {"Access-Control-Request-Headers", "authorization, content-type, if-match"}};
    for (const char* path : {"/v1/saves/main", "/v1/leaderboards/board_a/scores", "/v1/players", "/healthz"}) {
        SCOPED_TRACE(path);
        Reply pre = a.Call("OPTIONS", path, "", "", asking);
        EXPECT_EQ(pre.status, 204);
        EXPECT_EQ(pre.Header("Access-Control-Allow-Origin"), page);
        // Tells caches that the answer differs by Origin, so one page's answer is not given to
        // another.
        EXPECT_EQ(pre.Header("Vary"), "Origin");
        EXPECT_EQ(pre.Header("Access-Control-Allow-Methods"), "GET, POST, PUT");
        EXPECT_EQ(pre.Header("Access-Control-Allow-Headers"), "Authorization, Content-Type, If-Match, Idempotency-Key");
        EXPECT_EQ(pre.Header("Access-Control-Expose-Headers"), "ETag");
        EXPECT_EQ(pre.Header("Access-Control-Max-Age"), "600");
        Reply refused = a.Call("OPTIONS", path, "", "", fromElsewhere);
        EXPECT_EQ(refused.status, 403);
        EXPECT_EQ(refused.Header("Access-Control-Allow-Origin"), "-");
        EXPECT_EQ(b.Call("OPTIONS", path, "", "", asking).Header("Access-Control-Allow-Origin"), "-");
    }

    // Answers, errors among them, name the page and show the revision.
    Player p = Register();
    Reply put = a.Call("PUT", "/v1/saves/main", p.token, SaveBytes(5), fromPage);
    EXPECT_EQ(put.status, 200) << put.body;
    EXPECT_EQ(put.Header("Access-Control-Allow-Origin"), page);
    EXPECT_EQ(put.Header("Access-Control-Expose-Headers"), "ETag");
    EXPECT_EQ(put.Header("Vary"), "Origin");
    EXPECT_EQ(put.Header("ETag"), "\"1\"");
    // One error comes from the token check and one from a path with no route. Without the header a
    // browser would hide the reason from the page.
    for (const Reply& error : {a.Call("GET", "/v1/saves/main", "", "", fromPage),
                               a.Call("GET", "/v1/no-such-thing", "", "", fromPage)}) {
        EXPECT_GE(error.status, 400);
        EXPECT_EQ(error.Header("Access-Control-Allow-Origin"), page);
        EXPECT_NE(error.j.value("error", ""), "");
    }
    // Other pages, and callers that are no page at all, are not named.
    Reply other = a.Call("GET", "/healthz", "", "", fromElsewhere);
    // The request is still served; the missing header is what makes a browser keep the answer from
    // the page. Vary is there all the same, since the answer depends on Origin.
    EXPECT_EQ(other.status, 200);
    EXPECT_EQ(other.Header("Access-Control-Allow-Origin"), "-");
    EXPECT_EQ(other.Header("Vary"), "Origin");
    EXPECT_EQ(a.Call("GET", "/healthz").Header("Access-Control-Allow-Origin"), "-");
    // Without allowed origins: no CORS headers at all.
    Reply plain = b.Call("GET", "/healthz", "", "", fromPage);
    EXPECT_EQ(plain.status, 200);
    EXPECT_EQ(plain.Header("Access-Control-Allow-Origin"), "-");
    EXPECT_EQ(plain.Header("Vary"), "-");
}

TEST_F(ServerTest, TimeAndHealth) {
    Reply r = a.Call("GET", "/v1/time");
    ASSERT_EQ(r.status, 200);
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_LE(std::abs(r.j["unix"].get<int64_t>() - now), 5);
    EXPECT_EQ(r.j["time"].get<std::string>().back(), 'Z');
    EXPECT_EQ(a.Call("GET", "/healthz").status, 200);
    Reply missing = a.Call("GET", "/v1/nothing");
    EXPECT_EQ(missing.status, 404);
    EXPECT_TRUE(missing.j.contains("error"));
}

// A page's origin is scheme, host and port: anything else in the list would
// never match a browser's Origin, so the settings are refused, naming it.
TEST(ServerConfig, AllowedOriginsAreOriginsOnly) {
    const std::string path = (std::filesystem::temp_directory_path() / "nabber-server-origins.conf").string();
    auto read = [&](const std::string& origins) {
        // The temporary stream closes, and so flushes, at the end of this statement, before
        // ReadConfig opens the file. Each call overwrites the file.
        std::ofstream(path) << "database = dbname=x\nallowed_origins = " << origins << "\n";
        return server::ReadConfig(path);
    };
    EXPECT_TRUE(read("").allowedOrigins.empty());
    // The blank after the comma is not part of the origin.
    EXPECT_EQ(read("http://127.0.0.1:8000, https://ned.example").allowedOrigins,
              (std::vector<std::string>{"http://127.0.0.1:8000", "https://ned.example"}));
    // In turn: a closing slash, no scheme, a wildcard, no host, a scheme other than http and
    // https, a path.
    for (const char* bad : {"http://localhost:8000/", "localhost:8000", "*", "http://", "file:///x", "https://a.example/game"}) {
        try {
            // Put after a good origin, so a check of the first entry alone would let it pass.
            read(std::string("http://ok.example, ") + bad);
            // Reached only when read did not throw. A refusal has to name the bad entry, as the
            // catch checks.
            ADD_FAILURE() << bad << " was taken";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + bad + "\" is not an origin"), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove(path);
}

}  // namespace
