#pragma once
// The server's settings: a file of "key = value" lines ('#' starts a
// comment). The database's connection string, password included, lives only
// there, never in the program.
#include <string>
#include <vector>

namespace server {

struct Config {
    std::string listen = "127.0.0.1";
    int port = 8080;
    std::string database;  // libpq connection string
    int databaseConnections = 8;
    int threads = 64;      // HTTP workers; each keeps one connection open
    // Requests per second and burst per token; registering and claiming a
    // link code are counted per client address.
    double ratePerSecond = 20, rateBurst = 60;
    double anonymousPerSecond = 5, anonymousBurst = 20;
    int linkCodeSeconds = 600;
    // Behind a balancer every client has the balancer's address: then the
    // client's is the last one the balancer added to X-Forwarded-For.
    bool trustForwardedFor = false;
    std::string assets;    // game data (floors and items) for the score check
    std::string tlsCert, tlsKey;  // both set: HTTPS
    // Web pages (scheme://host[:port]) whose scripts may call the server
    // from a browser (CORS); none by default.
    std::vector<std::string> allowedOrigins;
    std::vector<std::string> boards{"leaderboard_high_scores_easy", "leaderboard_high_scores_normal",
                                    "leaderboard_high_scores_hard"};
};

// Throws std::runtime_error naming the file and line of a bad setting.
Config ReadConfig(const std::string& path);

}  // namespace server
