// nabber-server-load: simulated players against a running server, over a
// fixed number of connections, bounded in players and time. Each player
// registers, submits scores, reads leaderboards and writes its save twice;
// failed requests (no answer, 429, 5xx) are retried, as a game would. At
// the end every write the server acknowledged is read back.
//   nabber-server-load --url http://127.0.0.1:8480 [--players 1000] [--connections 50]
//                      [--scores 20] [--reads 5] [--seconds 120] [--label TEXT] [--started-file PATH]
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/SampleSave.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Loads a server with simulated players, then checks that its acknowledged writes are still there.
// main builds the players and their save files up front. Threads, one for each Worker, then claim
// player indexes from an atomic counter, so a Player is changed by a single thread and needs no
// lock. Play stores in the Player what the server acknowledged; once the threads have joined,
// Verify compares those records with what the server returns. Each Worker has its own client and
// Stats, which main merges before Verify runs, since Verify sends through the same Send and would
// add to them.
const char* kBoards[] = {"leaderboard_high_scores_easy", "leaderboard_high_scores_normal", "leaderboard_high_scores_hard"};

struct Options {
    std::string url;
    int players = 1000, connections = 50, scores = 20, reads = 5, seconds = 120;
    std::string label = "run";
    std::string startedFile;  // made when the requests begin (for a fault mid-run)
};

struct Player {
    std::string name, token;
    std::string files[2];            // the two save files it writes
    int64_t best[3] = {-1, -1, -1};  // acknowledged, per board
    std::string save;                // the last acknowledged save file
    int64_t revision = 0;
};

struct Stats {
    std::vector<double> latencies;  // milliseconds, answered attempts
    long retries = 0, failures = 0;
};

class Worker {
public:
    Worker(const Options& o, Clock::time_point deadline) : o_(o), deadline_(deadline), cli_(o.url) {
        cli_.set_keep_alive(true);
        cli_.set_tcp_nodelay(true);
        cli_.set_connection_timeout(2);
        cli_.set_read_timeout(5);
    }

    // One request, retried until it gets an answer that is not 429 or 5xx.
    httplib::Result Send(const std::string& method, const std::string& path, const std::string& token,
                         const std::string& body = "", const httplib::Headers& extra = {}) {
        httplib::Headers h = extra;
        if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
        // Milliseconds, doubled after each failure up to the cap: 5, 10, 20, 40, 80, 160, 320,
        // 500, 500.
        int backoff = 5;
        for (;;) {
            // Taken anew for each attempt, so a latency covers the answered attempt alone, without
            // earlier failures or the sleeps between them.
            const auto start = Clock::now();
            httplib::Result r = method == "GET"   ? cli_.Get(path, h)
                                : method == "PUT" ? cli_.Put(path, h, body, "application/octet-stream")
                                                  : cli_.Post(path, h, body, "application/json");
            const auto end = Clock::now();
            // Other 4xx answers count as answered and go back to the caller; Play relies on seeing
            // a 409.
            if (r && r->status != 429 && r->status < 500) {
                stats.latencies.push_back(std::chrono::duration<double, std::milli>(end - start).count());
                return r;
            }
            // Checked after a failed attempt, so a request is tried at least once even past the
            // deadline, as may happen in Verify. The Result may hold no response: callers test it
            // before reading a status.
            if (end > deadline_) return r;
            // The increment comes first in the condition, so each retry is counted while a worker
            // prints at most its first two.
            if (stats.retries++ < 2 && !quietRetries)
                std::fprintf(stderr, "retrying %s %s: %s\n", method.c_str(), path.c_str(),
                             r ? (std::to_string(r->status) + " " + r->body).c_str() : httplib::to_string(r.error()).c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(backoff));
            backoff = std::min(backoff * 2, 500);
        }
    }

    // Stops at the first request that fails. What was acknowledged before that stays in p, and
    // Verify still checks it.
    void Play(Player& p, int index) {
        auto r = Send("POST", "/v1/players", "", json{{"name", p.name}}.dump());
        if (!r || r->status != 201) return Fail("register", r);
        p.token = json::parse(r->body)["token"];
        for (int i = 0; i < o_.scores; ++i) {
            // The index picks the board and, plus one, its difficulty, so the order of kBoards
            // must stay easy, normal, hard.
            const int board = i % 3;
            // Repeatable scores from 1 to 1000: player 2 at i = 3 sends 1 + (74 + 303) % 1000 =
            // 378.
            const int64_t score = 1 + (index * 37 + i * 101) % 1000;
            r = Send("POST", std::string("/v1/leaderboards/") + kBoards[board] + "/scores", p.token,
                     json{{"score", score}, {"level", 1}, {"difficulty", board + 1}}.dump());
            if (!r || r->status != 200) return Fail("score", r);
            p.best[board] = std::max(p.best[board], score);
        }
        // Boards cycle by three and the query by two, so six reads cover each board with both
        // queries.
        for (int i = 0; i < o_.reads; ++i) {
            const std::string path = std::string("/v1/leaderboards/") + kBoards[i % 3] + (i % 2 ? "?around=me" : "?limit=10");
            r = Send("GET", path, p.token);
            if (!r || r->status != 200) return Fail("leaderboard", r);
        }
        for (int k = 0; k < 2; ++k) {
            const std::string& bytes = p.files[k];
            httplib::Headers h;
            // The second write must name the revision of the first; a first write has none to
            // name.
            if (p.revision > 0) h.emplace("If-Match", std::to_string(p.revision));
            r = Send("PUT", "/v1/saves/main", p.token, bytes, h);
            if (r && r->status == 409) {
                // A retry of a write whose answer was lost: the first attempt
                // went through if the stored file is ours.
                auto g = Send("GET", "/v1/saves/main", p.token);
                // The two files of a player come from different SampleSave arguments, so equal
                // bytes point to this write and not to the one before.
                if (g && g->status == 200 && g->body == bytes) {
                    p.save = bytes;
                    // Taken from the conflict's answer, which carries the stored revision.
                    p.revision = json::parse(r->body)["revision"];
                    continue;
                }
            }
            if (!r || r->status != 200) return Fail("save", r);
            p.save = bytes;
            p.revision = json::parse(r->body)["revision"];
        }
    }

    // What the server acknowledged is there: the save file and the best scores.
    long Verify(const Player& p) {
        long lost = 0;
        if (p.token.empty()) return 0;
        if (p.revision > 0) {
            auto r = Send("GET", "/v1/saves/main", p.token);
            if (!r || r->status != 200 || r->body != p.save) ++lost;
        }
        for (int b = 0; b < 3; ++b) {
            if (p.best[b] < 0) continue;
            auto r = Send("GET", std::string("/v1/leaderboards/") + kBoards[b] + "?around=me&limit=2", p.token);
            bool found = false;
            json answer;
            // Parsed without exceptions: bad JSON gives a discarded value, which is no object, so
            // the score counts as not found. An exception leaving a thread would end the program.
            if (r && r->status == 200) answer = json::parse(r->body, nullptr, false);
            if (answer.is_object() && answer["rows"].is_array())
                for (auto& row : answer["rows"])
                    if (row["name"] == p.name && row["score"].get<int64_t>() >= p.best[b]) found = true;
            if (!found) {
                // Printed for a player's first loss and at most three times per worker; the count
                // goes on regardless.
                if (++lost == 1 && reported_++ < 3)
                    std::fprintf(stderr, "%s: best %lld on %s not found: %s\n", p.name.c_str(),
                                 static_cast<long long>(p.best[b]), kBoards[b], r ? r->body.c_str() : "no answer");
            }
        }
        return lost;
    }

    Stats stats;
    bool quietRetries = false;

private:
    void Fail(const char* what, const httplib::Result& r) {
        ++stats.failures;
        if (stats.failures <= 3)
            std::fprintf(stderr, "%s failed: %s\n", what,
                         r ? (std::to_string(r->status) + " " + r->body).c_str() : httplib::to_string(r.error()).c_str());
    }
    const Options& o_;
    int reported_ = 0;
    Clock::time_point deadline_;
    httplib::Client cli_;
};

double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    // The bound keeps p = 1 inside the vector.
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(i), v.end());
    return v[i];
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        // Numbers that do not parse read as 0 and are then clamped, so "--players x" gives 1 and
        // "--scores x" gives 0.
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--url") o.url = v;
        else if (k == "--players") o.players = std::clamp(std::atoi(v.c_str()), 1, 100000);
        else if (k == "--connections") o.connections = std::clamp(std::atoi(v.c_str()), 1, 1000);
        else if (k == "--scores") o.scores = std::clamp(std::atoi(v.c_str()), 0, 1000);
        else if (k == "--reads") o.reads = std::clamp(std::atoi(v.c_str()), 0, 1000);
        else if (k == "--seconds") o.seconds = std::clamp(std::atoi(v.c_str()), 1, 3600);
        else if (k == "--label") o.label = v;
        else if (k == "--started-file") o.startedFile = v;
        else {
            std::fprintf(stderr, "unknown option %s\n", k.c_str());
            return 2;
        }
    }
    if (o.url.empty()) {
        std::fprintf(stderr, "usage: nabber-server-load --url URL [--players N] [--connections N] [--seconds N]\n");
        return 2;
    }
    const auto deadline = Clock::now() + std::chrono::seconds(o.seconds);
    // Up to eight digits of the clock help keep the names of separate runs apart, which matters
    // because Verify finds a player's row by name. Names stay within 19 characters.
    const std::string run = std::to_string(std::chrono::system_clock::now().time_since_epoch().count() % 100000000);
    // Sized once and not grown again: the threads hold references into it.
    std::vector<Player> players(static_cast<size_t>(o.players));
    // The save files are made before the run: making a record is neither
    // cheap nor meant for several threads at once.
    for (int i = 0; i < o.players; ++i) {
        Player& p = players[static_cast<size_t>(i)];
        p.name = "load " + run + " " + std::to_string(i);
        for (int k = 0; k < 2; ++k) p.files[k] = SampleSave(i * 2 + k);
    }

    std::vector<std::unique_ptr<Worker>> workers;
    for (int c = 0; c < o.connections; ++c) workers.push_back(std::make_unique<Worker>(o, deadline));
    std::atomic<int> next{0};
    const auto start = Clock::now();
    if (!o.startedFile.empty())
        if (FILE* f = std::fopen(o.startedFile.c_str(), "w")) std::fclose(f);
    {
        std::vector<std::thread> threads;
        // wp is copied into the lambda; w itself changes with each turn of the loop while earlier
        // threads already run.
        for (auto& w : workers)
            threads.emplace_back([&, wp = w.get()] {
                // next++ gives each index to one thread. No new player is begun after the
                // deadline.
                for (int i; (i = next++) < o.players && Clock::now() < deadline;) wp->Play(players[static_cast<size_t>(i)], i);
            });
        for (auto& t : threads) t.join();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    Stats all;
    for (auto& w : workers) {
        all.latencies.insert(all.latencies.end(), w->stats.latencies.begin(), w->stats.latencies.end());
        all.retries += w->stats.retries;
        all.failures += w->stats.failures;
    }
    const size_t requests = all.latencies.size();
    // Play writes two saves into a new slot, so a finished player stands at revision 2 and one
    // never begun at 0.
    long unfinished = 0;
    for (auto& p : players)
        if (p.revision < 2) ++unfinished;

    // Read back every acknowledged write, on fresh connections after the run.
    std::atomic<long> lost{0}, checked{0};
    {
        std::vector<std::thread> threads;
        std::atomic<int> at{0};
        for (auto& w : workers)
            threads.emplace_back([&, wp = w.get()] {
                for (int i; (i = at++) < o.players;) {
                    const Player& p = players[static_cast<size_t>(i)];
                    lost += wp->Verify(p);
                    // Counts what Verify looks at, at most four per player: the save and three
                    // boards.
                    checked += (p.revision > 0 ? 1 : 0) + (p.best[0] >= 0) + (p.best[1] >= 0) + (p.best[2] >= 0);
                }
            });
        for (auto& t : threads) t.join();
    }
    std::vector<double> lat = all.latencies;
    std::printf("| %-24s | %8zu | %6.2f | %8.0f | %6.2f | %6.2f | %7ld | %6ld | %7ld | %4ld |\n", o.label.c_str(),
                requests, seconds, static_cast<double>(requests) / seconds, Percentile(lat, 0.50), Percentile(lat, 0.99),
                all.retries, all.failures + unfinished, checked.load(), lost.load());
    return all.failures + unfinished + lost > 0 ? 1 : 0;
}
