// nabber-server: leaderboards, achievements, saves across devices and the
// time for the daily rewards, over HTTP with JSON, kept in PostgreSQL. It
// holds no state of its own, so several can serve one database.
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "Api.h"
#include "Config.h"
#include "Database.h"
#include "engine/core/Assets.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: nabber-server --config FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string configPath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--config") == 0 && i + 1 < argc) configPath = argv[++i];
        else return Usage();
    }
    if (configPath.empty()) return Usage();

    server::Config config;
    try {
        config = server::ReadConfig(configPath);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nabber-server: %s\n", e.what());
        return 2;
    }
    engine::Assets::Init(argv[0]);
    if (!config.assets.empty()) engine::Assets::AddRoot(config.assets, true);

    // Stop cleanly on SIGTERM and SIGINT: a signal thread waits for them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    server::Database db(config.database, config.databaseConnections);
    // The database may still be starting (a machine's boot): wait a while.
    for (int attempt = 0;; ++attempt) {
        try {
            db.EnsureSchema();
            break;
        } catch (const std::exception& e) {
            if (attempt >= 60) {
                // The message names the failure, never the connection string.
                std::fprintf(stderr, "nabber-server: no database: %s\n", e.what());
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    }

    std::unique_ptr<httplib::Server> http;
    if (!config.tlsCert.empty()) http = std::make_unique<httplib::SSLServer>(config.tlsCert.c_str(), config.tlsKey.c_str());
    else http = std::make_unique<httplib::Server>();
    if (!http->is_valid()) {
        std::fprintf(stderr, "nabber-server: cannot use the TLS certificate or key\n");
        return 1;
    }
    const int threads = config.threads;
    http->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    http->set_payload_max_length(server::kMaxSaveBytes + 1);
    http->set_keep_alive_max_count(10000);
    http->set_keep_alive_timeout(30);
    http->set_read_timeout(10);
    http->set_tcp_nodelay(true);  // small answers go out at once, not after the peer's delayed ACK
    http->set_write_timeout(10);

    server::Api api(config, db);
    api.Install(*http);

    int port = config.port;
    if (port == 0) port = http->bind_to_any_port(config.listen);
    else if (!http->bind_to_port(config.listen, port)) port = -1;
    if (port < 0) {
        std::fprintf(stderr, "nabber-server: cannot listen on %s:%d\n", config.listen.c_str(), config.port);
        return 1;
    }
    std::thread stopper([&] {
        int sig = 0;
        sigwait(&signals, &sig);
        http->stop();
    });
    stopper.detach();
    std::printf("nabber-server: listening on %s://%s:%d\n", config.tlsCert.empty() ? "http" : "https",
                config.listen.c_str(), port);
    std::fflush(stdout);
    const bool ok = http->listen_after_bind();
    std::printf("nabber-server: stopped\n");
    return ok ? 0 : 1;
}
