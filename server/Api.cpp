/*
 * Answers the game's HTTP requests from the store. Install wraps each route in one handler that
 * checks the token or the caller's address, applies the matching rate limit, fills a Request and
 * calls the route's method. That method validates its input, works through store_ and sends the
 * answer. Refusals are thrown as ApiError and become JSON errors in the wrapper, so a method can
 * stop at any step before it sends. The store, the limiters and the score caps are shared by the
 * requests, while what belongs to one call lives in its Request.
 */
#include "Api.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <span>

#include <nlohmann/json.hpp>

#include "Crypto.h"
#include "progress/NrbfRecords.h"
#include "progress/SettingsInfo.h"
#include "progress/SettingsInfoCodec.h"

namespace server {
namespace {

using nlohmann::json;

// Thrown by the handlers and their helpers, and caught in the wrapper built by Install. The
// message is sent to the client as it stands, so put nothing internal in it; other exceptions go
// to stderr and the client gets a fixed text.
struct ApiError {
    int status;
    std::string message;
};

void Send(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void Fail(httplib::Response& res, int status, const std::string& message) { Send(res, status, json{{"error", message}}); }

// Both results come from one clock reading, so the text and the optional seconds always name the
// same second.
std::string UtcNow(int64_t* unixSeconds = nullptr) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    if (unixSeconds) *unixSeconds = static_cast<int64_t>(t);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// A display name: valid UTF-8 (the JSON reader checks that), no control
// characters, not blank, a bounded number of characters.
bool ValidName(const std::string& name) {
    // Bytes and characters are limited separately, and either limit can be the one that bites: 24
    // ASCII letters take 24 bytes and pass, while 24 three-byte characters take 72 bytes and are
    // refused here.
    if (name.empty() || name.size() > kMaxNameBytes) return false;
    size_t characters = 0;
    bool blank = true;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // Skipping these bytes makes the count one per code point: the two bytes C3 A9 count as
        // one character.
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        ++characters;
        if (c < 0x20 || c == 0x7F) return false;
        // U+0080..U+009F, the second set of control characters.
        if (c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) < 0xA0) return false;
        if (c != ' ') blank = false;
    }
    return !blank && characters <= kMaxNameCharacters;
}

// Reads a required whole number within lo..hi, both ends allowed. A missing field, 5.0 and "5" are
// all refused. An unsigned value above INT64_MAX turns negative in the conversion and then fails
// the lower bound, so keep lo at 0 or more, as the callers do.
int64_t Integer(const json& body, const char* field, int64_t lo, int64_t hi) {
    auto it = body.find(field);
    if (it == body.end() || !it->is_number_integer())
        throw ApiError{400, std::string("\"") + field + "\" must be a whole number"};
    const int64_t v = it->get<int64_t>();
    if (v < lo || v > hi)
        throw ApiError{400, std::string("\"") + field + "\" must be from " + std::to_string(lo) + " to " + std::to_string(hi)};
    return v;
}

// The empty check has to be there, since all_of is true for an empty text.
bool ValidRequestKey(const std::string& key) {
    return !key.empty() && key.size() <= 64 && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// Takes the exact name or the number, so "Hard" and 3 both give 3. A missing field falls through
// to Integer, which throws the 400.
int Difficulty(const json& body) {
    auto it = body.find("difficulty");
    if (it != body.end() && it->is_string()) {
        const std::string d = it->get<std::string>();
        if (d == "Easy") return 1;
        if (d == "Normal") return 2;
        if (d == "Hard") return 3;
        throw ApiError{400, "\"difficulty\" must be Easy, Normal or Hard (or 1, 2, 3)"};
    }
    return static_cast<int>(Integer(body, "difficulty", 1, 3));
}

json BoardRows(const std::vector<BoardRow>& rows) {
    json out = json::array();
    for (const auto& r : rows) out.push_back({{"name", r.name}, {"score", r.score}, {"rank", r.rank}, {"date", r.date}});
    return out;
}

json AchievementJson(const AchievementRow& a) {
    return {{"id", a.id}, {"steps", a.steps}, {"unlocked", a.unlocked}, {"date", a.date}};
}

}  // namespace

// What one call carries from the wrapper to its handler. It holds references to the library's
// request and response, so it must not be kept after the handler returns. A player of 0 means that
// no token was presented.
struct Api::Request {
    const httplib::Request& http;
    httplib::Response& res;
    int64_t player = 0;

    // Group 0 is the whole path; the route's own group is number 1.
    std::string Match(int i) const { return http.matches[i].str(); }
    // The size is checked before any parsing. Passing false turns off the parser's exceptions, so
    // malformed text comes back as a discarded value and ends as a 400 instead of a 500. Arrays
    // and bare values are refused too, so callers can look up fields directly.
    json Body() const {
        if (http.body.size() > kMaxJsonBytes) throw ApiError{413, "the body is too large"};
        json j = json::parse(http.body, nullptr, false);
        if (j.is_discarded() || !j.is_object()) throw ApiError{400, "the body must be a JSON object"};
        return j;
    }
};

// Only references to config and db are kept, so both must outlive this object.
Api::Api(const Config& config, Database& db)
    : config_(config),
      db_(db),
      store_(db, config.linkCodeSeconds),
      perToken_(config.ratePerSecond, config.rateBurst),
      perAddress_(config.anonymousPerSecond, config.anonymousBurst) {}

// What a route asks of its caller. A kEither route takes the token path as soon as an
// Authorization header is present, so a bad token there gives a 401 and does not fall back to
// anonymous access. kOpen routes skip both limiters.
enum Access { kOpen = 0, kToken = 1, kAnonymous = 2, kEither = 3 };

// Call this before the server starts listening. The registered handlers capture this object's
// pointer, so it must live as long as the server can answer.
void Api::Install(httplib::Server& http) {
    struct Entry {
        const char* method;
        const char* pattern;
        Access access;
        void (Api::*handler)(Request&);
    };
    // The groups in the patterns also bound what Match(1) can return, so the handlers do not check
    // length or letters again. Widening a pattern widens what reaches the store.
    static const Entry routes[] = {
        {"POST", R"(/v1/players)", kAnonymous, &Api::Register},
        {"POST", R"(/v1/link-codes)", kToken, &Api::NewLinkCode},
        {"POST", R"(/v1/link-codes/([A-Za-z0-9]{1,16})/claim)", kAnonymous, &Api::ClaimLinkCode},
        {"PUT", R"(/v1/saves/([A-Za-z0-9_.-]{1,64}))", kToken, &Api::PutSave},
        {"GET", R"(/v1/saves/([A-Za-z0-9_.-]{1,64}))", kToken, &Api::GetSave},
        {"POST", R"(/v1/leaderboards/([A-Za-z0-9_.-]{1,64})/scores)", kToken, &Api::SubmitScore},
        {"GET", R"(/v1/leaderboards/([A-Za-z0-9_.-]{1,64}))", kEither, &Api::GetBoard},
        {"POST", R"(/v1/achievements/([a-z0-9_]{1,64})/unlock)", kToken, &Api::Unlock},
        {"POST", R"(/v1/achievements/([a-z0-9_]{1,64})/increment)", kToken, &Api::Increment},
        {"GET", R"(/v1/achievements)", kToken, &Api::ListAchievements},
        {"GET", R"(/v1/time)", kOpen, &Api::Time},
        {"GET", R"(/healthz)", kOpen, &Api::Health},
    };
    for (const Entry& e : routes) {
        // The entry is captured by value because the handler runs long after this loop has ended.
        auto handler = [this, e](const httplib::Request& req, httplib::Response& res) {
            Request r{req, res};
            try {
                const std::string auth = req.get_header_value("Authorization");
                const bool wantsToken = e.access == kToken || (e.access == kEither && !auth.empty());
                if (wantsToken) {
                    if (auth.rfind("Bearer ", 0) != 0) throw ApiError{401, "a bearer token is needed"};
                    const std::string token = auth.substr(7);
                    auto player = store_.Authenticate(token);
                    if (!player) throw ApiError{401, "the token is not valid"};
                    r.player = *player;
                    // Counted by the part of the token before the first dot, so the limiter is not
                    // given the rest. This runs after Authenticate, so only a valid token draws on
                    // its own allowance.
                    if (!perToken_.Take(token.substr(0, token.find('.'))))
                        throw ApiError{429, "too many requests for this token; slow down"};
                } else if (e.access != kOpen) {
                    std::string address = req.remote_addr;
                    if (config_.trustForwardedFor && req.has_header("X-Forwarded-For")) {
                        const std::string chain = req.get_header_value("X-Forwarded-For");
                        // Each proxy appends the peer it saw, so the last entry is the one added
                        // by the nearest proxy: "a, b" gives "b". The setting therefore fits only
                        // a server that sits behind such a proxy. The cut to 64 characters keeps
                        // the limiter's keys short.
                        const size_t comma = chain.rfind(',');
                        address = chain.substr(comma == std::string::npos ? 0 : comma + 1);
                        address.erase(0, address.find_first_not_of(' '));
                        address.resize(std::min<size_t>(address.size(), 64));
                    }
                    if (!perAddress_.Take(address)) throw ApiError{429, "too many requests; slow down"};
                }
                (this->*e.handler)(r);
            } catch (const ApiError& err) {
                if (err.status == 429) res.set_header("Retry-After", "1");
                Fail(res, err.status, err.message);
            } catch (const Unavailable& u) {
                // The cause goes to stderr only. A 503 with Retry-After tells the client that the
                // same request may work later, unlike the 500 below.
                std::fprintf(stderr, "nabber-server: %s %s: %s\n", req.method.c_str(), e.pattern, u.what());
                res.set_header("Retry-After", "1");
                Fail(res, 503, "the database is unavailable; try again");
            } catch (const std::exception& x) {
                std::fprintf(stderr, "nabber-server: %s %s: %s\n", req.method.c_str(), e.pattern, x.what());
                Fail(res, 500, "internal error");
            }
        };
        // Whatever is neither GET nor POST is registered as PUT, so a route with another method
        // needs its own branch here.
        const std::string m = e.method;
        if (m == "GET") http.Get(e.pattern, handler);
        else if (m == "POST") http.Post(e.pattern, handler);
        else http.Put(e.pattern, handler);
    }
    // Pages of the allowed origins may call from a browser: the preflight
    // asks first, every answer then names the origin. Without any allowed
    // origin the answers stay as they are and the browser keeps pages out.
    if (!config_.allowedOrigins.empty()) {
        // The whole text must equal a configured entry, so another port or scheme is another
        // origin. A request without an Origin header is not matched.
        auto allowed = [this](const httplib::Request& req) {
            const std::string origin = req.get_header_value("Origin");
            const auto& list = config_.allowedOrigins;
            return !origin.empty() && std::find(list.begin(), list.end(), origin) != list.end();
        };
        auto preflight = [allowed](const httplib::Request& req, httplib::Response& res) {
            if (!allowed(req)) {
                Fail(res, 403, "this origin may not call the server from a page");
                return;
            }
            // The answer has no body, and Access-Control-Allow-Origin is added by the post-routing
            // handler below. Browsers may reuse the result for 600 seconds, so a change here can
            // take ten minutes to reach a page.
            res.status = 204;
            res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT");
            // A request header that a handler starts to read must be listed here too, or browsers
            // will not let pages send it.
            res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type, If-Match, Idempotency-Key");
            res.set_header("Access-Control-Max-Age", "600");
        };
        http.Options(R"(/v1/.*)", preflight);
        http.Options(R"(/healthz)", preflight);
        // Every answer, errors and unknown paths too (the page reads their message).
        http.set_post_routing_handler([allowed](const httplib::Request& req, httplib::Response& res) {
            // Set even for origins that are not allowed, because the answer differs by origin and
            // a cache must not hand one origin's copy to another.
            res.set_header("Vary", "Origin");
            if (!allowed(req)) return;
            res.set_header("Access-Control-Allow-Origin", req.get_header_value("Origin"));
            // Page scripts cannot read ETag unless it is exposed, and they need it to send
            // If-Match with the next save.
            res.set_header("Access-Control-Expose-Headers", "ETag");
        });
    }
    // What no route answers, and what the library refuses itself (a body
    // over the limit), still gets a JSON error.
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // The library calls this for error statuses that Fail has set as well; a body already
        // present means the message is written and must stay.
        if (!res.body.empty()) return;
        const char* what = res.status == 404   ? "no such resource"
                           : res.status == 413 ? "the body is too large"
                           : res.status == 405 ? "method not allowed"
                                               : "bad request";
        Fail(res, res.status, what);
    });
}

void Api::Register(Request& r) {
    const json body = r.Body();
    auto it = body.find("name");
    // The order matters: the type is tested before get<std::string>(), which throws on any other
    // type and would turn a client's mistake into a 500.
    if (it == body.end() || !it->is_string() || !ValidName(it->get<std::string>()))
        throw ApiError{400, "\"name\" must be 1 to " + std::to_string(kMaxNameCharacters) +
                                " characters without control characters"};
    const Credentials c = store_.CreatePlayer(it->get<std::string>());
    Send(r.res, 201, json{{"player", c.player}, {"token", c.token}});
}

void Api::NewLinkCode(Request& r) {
    const std::string code = store_.CreateLinkCode(r.player);
    Send(r.res, 201, json{{"code", code}, {"seconds", config_.linkCodeSeconds}});
}

void Api::ClaimLinkCode(Request& r) {
    const std::string code = r.Match(1);
    // Text that does not have the form of a code never reaches the store, and it gets the same 404
    // as an unknown, expired or used one.
    auto c = IsLinkCode(code) ? store_.ClaimLinkCode(code) : std::nullopt;
    if (!c) throw ApiError{404, "the code is unknown, expired or used"};
    Send(r.res, 200, json{{"player", c->player}, {"token", c->token}});
}

void Api::PutSave(Request& r) {
    const std::string slot = r.Match(1);
    const std::string& bytes = r.http.body;
    if (bytes.size() > kMaxSaveBytes) throw ApiError{413, "a save file is at most 1 MiB"};
    std::optional<int64_t> ifMatch;
    if (r.http.has_header("If-Match")) {
        std::string v = r.http.get_header_value("If-Match");
        // Accepts the ETag just as GetSave sends it, in quotes, and the bare number too: "7" and 7
        // both give revision 7.
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        int64_t n = -1;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        // Eighteen digits always fit in int64_t. The test on end refuses trailing text such as 7a,
        // and n < 0 refuses a signed number such as -5.
        if (v.empty() || v.size() > 18 || ec != std::errc() || end != v.data() + v.size() || n < 0)
            throw ApiError{400, "If-Match must be a revision number"};
        ifMatch = n;
    }
    // The game's own strict reader decides what a save file is.
    try {
        // The decoded settings are dropped; only whether decoding throws matters. The store is
        // given the bytes as they were sent, and nothing is written for a body that fails.
        progress::DecodeSettings(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    } catch (const progress::nrbf::FormatError& e) {
        throw ApiError{422, std::string("not a save file: ") + e.what()};
    } catch (const std::exception& e) {
        throw ApiError{422, std::string("not a save file: ") + e.what()};
    }
    // Three outcomes: written, no room for another slot, or a revision that does not match. An
    // empty ifMatch means that the client named no revision.
    const SaveWrite w = store_.PutSave(r.player, slot, bytes, ifMatch);
    if (w.written) {
        r.res.set_header("ETag", "\"" + std::to_string(w.revision) + "\"");
        Send(r.res, 200, json{{"revision", w.revision}});
    } else if (w.full) {
        throw ApiError{409, "at most " + std::to_string(kMaxSlotsPerPlayer) + " save slots per player"};
    } else {
        // Sent directly instead of thrown, because ApiError has no place for the current revision,
        // which the client needs to settle the conflict.
        Send(r.res, 409, json{{"error", "the slot has another revision"}, {"revision", w.revision}});
    }
}

void Api::GetSave(Request& r) {
    auto s = store_.GetSave(r.player, r.Match(1));
    if (!s) throw ApiError{404, "no save in this slot"};
    // The revision goes in the header because the body is the raw save file. PutSave takes this
    // same value back in If-Match.
    r.res.set_header("ETag", "\"" + std::to_string(s->first) + "\"");
    r.res.status = 200;
    r.res.set_content(s->second, "application/octet-stream");
}

void Api::SubmitScore(Request& r) {
    const std::string board = r.Match(1);
    // Boards exist only by being listed in the settings, so an unlisted name is refused before the
    // body is read.
    if (std::find(config_.boards.begin(), config_.boards.end(), board) == config_.boards.end())
        throw ApiError{404, "no such leaderboard"};
    const json body = r.Body();
    const int64_t score = Integer(body, "score", 0, INT32_MAX);
    const int level = static_cast<int>(Integer(body, "level", 1, kHighestLevel));
    const int difficulty = Difficulty(body);
    // The score is the player's total: the best of each level 1..level.
    const auto cap = caps_.MaxTotal(level, difficulty);
    // A missing cap is the server's own trouble, so it is thrown as a plain exception: logged, and
    // answered with a 500 instead of a 4xx.
    if (!cap) throw std::runtime_error("the buildings of levels 1 to " + std::to_string(level) + " cannot be planned");
    // The cap itself is still allowed: if levels 1 to 3 can give 900 points, a score of 900 passes
    // and 901 is refused.
    if (score > *cap)
        throw ApiError{422, (level == 1 ? std::string("level 1 gives")
                                        : "levels 1 to " + std::to_string(level) + " give") +
                                " at most " + std::to_string(*cap) + " points in all"};
    Send(r.res, 200, json{{"rank", store_.SubmitScore(r.player, board, score, level, difficulty)}});
}

void Api::GetBoard(Request& r) {
    const std::string board = r.Match(1);
    if (std::find(config_.boards.begin(), config_.boards.end(), board) == config_.boards.end())
        throw ApiError{404, "no such leaderboard"};
    int limit = 10;
    if (r.http.has_param("limit")) {
        const std::string v = r.http.get_param_value("limit");
        // The whole value must be a number, so "20x" and an empty limit are refused; 10 applies
        // only when the parameter is absent.
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), limit);
        if (ec != std::errc() || end != v.data() + v.size() || limit < 1 || limit > 100)
            throw ApiError{400, "limit must be from 1 to 100"};
    }
    std::vector<BoardRow> rows;
    if (r.http.has_param("around")) {
        if (r.http.get_param_value("around") != "me") throw ApiError{400, "around takes only \"me\""};
        // The route also admits callers without a token, so the player has to be checked here.
        if (r.player == 0) throw ApiError{401, "around=me needs a bearer token"};
        // Half the limit is passed on, and never less than 1: a limit of 10 gives 5, while a limit
        // of 1 would give 0 and is raised to 1.
        rows = store_.Around(board, r.player, std::max(1, limit / 2));
    } else {
        rows = store_.Top(board, limit);
    }
    Send(r.res, 200, json{{"board", board}, {"rows", BoardRows(rows)}});
}

void Api::Unlock(Request& r) {
    // An empty result means that the player's achievement limit is reached, which is answered as a
    // conflict.
    auto a = store_.Unlock(r.player, r.Match(1));
    if (!a) throw ApiError{409, "at most " + std::to_string(kMaxAchievementsPerPlayer) + " achievements per player"};
    Send(r.res, 200, AchievementJson(*a));
}

void Api::Increment(Request& r) {
    const json body = r.Body();
    const int64_t steps = Integer(body, "steps", 1, 10000);
    const std::string full = "at most " + std::to_string(kMaxAchievementsPerPlayer) + " achievements per player";
    // With a request id the increment counts once, however often it is sent.
    if (r.http.has_header("Idempotency-Key")) {
        const std::string key = r.http.get_header_value("Idempotency-Key");
        if (!ValidRequestKey(key)) throw ApiError{400, "Idempotency-Key must be 1 to 64 letters, digits, '-' or '_'"};
        const Store::Applied applied = store_.Increment(r.player, r.Match(1), steps, key);
        // A key reused for a different increment is ruled out before the row is looked at. A true
        // repeat gets the normal answer plus a header, so a client that lost the first reply can
        // simply send again.
        if (applied.otherRequest) throw ApiError{422, "this Idempotency-Key was used for another increment"};
        if (!applied.row) throw ApiError{409, full};
        if (applied.repeat) r.res.set_header("Idempotent-Replayed", "true");
        Send(r.res, 200, AchievementJson(*applied.row));
        return;
    }
    // Without a key, each request that arrives counts, so a resend adds the steps again.
    auto a = store_.Increment(r.player, r.Match(1), steps);
    if (!a) throw ApiError{409, full};
    Send(r.res, 200, AchievementJson(*a));
}

void Api::ListAchievements(Request& r) {
    json list = json::array();
    for (const auto& a : store_.Achievements(r.player)) list.push_back(AchievementJson(a));
    Send(r.res, 200, json{{"achievements", list}});
}

void Api::Time(Request& r) {
    int64_t unix = 0;
    const std::string iso = UtcNow(&unix);
    Send(r.res, 200, json{{"time", iso}, {"unix", unix}});
}

void Api::Health(Request& r) {
    // Goes through the database on purpose, so "ok" also means that it answered. A failure leaves
    // as an exception and the wrapper turns it into a 503 or a 500.
    db_.RunOne([](pqxx::transaction_base& w) {
        w.exec("SELECT 1");
        w.commit();
    });
    Send(r.res, 200, json{{"status", "ok"}});
}

}  // namespace server
