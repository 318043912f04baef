// bolubo-leaderboard: the leaderboard service the game talks to.
//   bolubo-leaderboard --listen 127.0.0.1:8765 --db leaderboard.sqlite
//   bolubo-leaderboard --db postgresql://user@host/dbname
#include <CLI/CLI.hpp>
#include <pthread.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <csignal>
#include <cstdio>
#include <thread>

#include "clock.h"
#include "http_frontend.h"
#include "leaderboard_service.h"
#include "store.h"

namespace lb = bolubo::leaderboard;

int main(int argc, char** argv) {
    CLI::App app{"The Bolubo Puzzle leaderboard service"};
    std::string listen = "127.0.0.1:8765";
    std::string db = "leaderboard.sqlite";
    lb::ServiceConfig config;
    lb::FrontendOptions frontend;
    int connections = 16;
    app.add_option("--listen", listen, "HOST:PORT to listen on (port 0 picks a free one)");
    app.add_option("--db", db, "SQLite file, or postgresql://… for PostgreSQL");
    app.add_option("--title-id", config.titleId, "the title id clients must send");
    app.add_option("--threads", frontend.threads, "connections served at once")->check(CLI::Range(1, 1024));
    app.add_option("--db-connections", connections, "database connections")->check(CLI::Range(1, 256));
    app.add_option("--ticket-lifetime", config.ticketLifetimeSeconds, "seconds a session ticket stays valid")
        ->check(CLI::Range(int64_t{1}, int64_t{30} * 24 * 3600));
    app.add_option("--rate-limit", config.rateLimitPerSecond, "requests per second per address (0: no limit)")
        ->check(CLI::Range(0.0, 1e9));
    app.add_option("--rate-burst", config.rateLimitBurst, "requests an address may send at once")
        ->check(CLI::Range(1.0, 1e9));
    app.add_option("--board-cache", config.boardCacheSeconds, "seconds a cached board top may be old (0: off)")
        ->check(CLI::Range(0.0, 3600.0));
    CLI11_PARSE(app, argc, argv);
    // stdout carries only the "listening on" line; the log goes to stderr.
    spdlog::set_default_logger(spdlog::stderr_color_mt("bolubo-leaderboard"));

    std::string host;
    int port = 0;
    if (!lb::ParseListenAddress(listen, host, port)) {
        std::fprintf(stderr, "--listen wants HOST:PORT, not %s\n", listen.c_str());
        return 2;
    }
    if (config.titleId.empty() || config.titleId.size() > 64) {
        std::fprintf(stderr, "--title-id must be 1 to 64 characters\n");
        return 2;
    }
    config.logError = [](const std::string& text) { spdlog::error("{}", text); };

    // The signals are taken by one thread, so the stop happens outside a signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<lb::Store> store;
    try {
        store = lb::OpenStore(db, connections);
    } catch (const std::exception& e) {
        spdlog::critical("cannot open the database: {}", e.what());
        return 1;
    }
    // The PostgreSQL address can hold a password, so only its kind is reported.
    const std::string where = lb::IsPostgresSpec(db) ? std::string("postgresql") : "sqlite " + db;

    lb::SystemClock clock;
    lb::Service service(*store, config, clock);
    frontend.maxBodyBytes = config.maxBodyBytes;
    lb::HttpFrontend server(service, frontend);
    int bound = 0;
    try {
        bound = server.Bind(host, port);
    } catch (const std::exception& e) {
        spdlog::critical("{}", e.what());
        return 1;
    }

    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    });
    // Tests and scripts read this line to learn the port.
    const std::string shownHost = host.find(':') == std::string::npos ? host : "[" + host + "]";
    std::printf("bolubo-leaderboard listening on %s:%d (%s)\n", shownHost.c_str(), bound, where.c_str());
    std::fflush(stdout);
    const bool ok = server.Serve();
    pthread_kill(stopper.native_handle(), SIGTERM);  // wakes the stopper if serving ended by itself
    stopper.join();
    spdlog::info("bolubo-leaderboard stopped");
    return ok ? 0 : 1;
}
