// bolubo-leaderboard: the leaderboard service the game talks to.
//   bolubo-leaderboard --listen 127.0.0.1:8765 --db leaderboard.sqlite
//   PGPASSWORD=… bolubo-leaderboard --db postgresql://user@host/dbname
#include <CLI/CLI.hpp>
#include <pthread.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "client_address.h"
#include "clock.h"
#include "http_frontend.h"
#include "replay_verifier.h"
#include "leaderboard_service.h"
#include "store.h"

namespace lb = bolubo::leaderboard;

namespace {

// The first line of a file only its owner can read, as libpq asks of its own password file.
std::optional<std::string> ReadPasswordFile(const std::string& path, std::string& problem) {
    struct stat info {};
    // stat follows symbolic links, so the mode tested below is that of the file a link points to,
    // not of the link itself.
    if (stat(path.c_str(), &info) != 0) {
        problem = "cannot read --db-password-file " + path;
        return std::nullopt;
    }
    // Any group or other bit refuses the file, write and execute included. Mode 0600 masked with
    // 0077 leaves 0 and passes; 0640 leaves 0040 and is turned away before the file is opened.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        problem = "--db-password-file " + path + " may be read by others; chmod 600 it";
        return std::nullopt;
    }
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line) || line.empty()) {
        problem = "--db-password-file " + path + " holds no password on its first line";
        return std::nullopt;
    }
    // getline drops the newline but keeps the carriage return of a file with CRLF line ends, which
    // would otherwise be sent as part of the password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

// Exit status 2 means an option value refused by the checks below, 1 a database, bind or serving
// failure, and 0 a normal stop. Options are checked before any database or socket is opened.
int main(int argc, char** argv) {
    CLI::App app{"The Bolubo Puzzle leaderboard service"};
    std::string listen = "127.0.0.1:8765";
    std::string db = "leaderboard.sqlite";
    std::string passwordFile;
    lb::ServiceConfig config;
    lb::FrontendOptions frontend;
    lb::DatabaseOptions database;
    int connections = 16;
    // CLI11 writes into these variables by reference, so whatever they hold now is the default
    // when an option is left out.
    app.add_option("--listen", listen, "HOST:PORT to listen on (port 0 picks a free one)");
    app.add_option("--db", db, "SQLite file, or postgresql://… (without a password) for PostgreSQL");
    app.add_option("--db-password-file", passwordFile, "file whose first line is the PostgreSQL password");
    app.add_option("--db-timeout", database.statementSeconds, "seconds a database call may take")
        ->check(CLI::Range(0.1, 600.0));
    app.add_option("--title-id", config.titleId, "the title id clients must send");
    app.add_option("--threads", frontend.threads, "workers running requests")->check(CLI::Range(1, 1024));
    app.add_option("--io-threads", frontend.ioThreads, "event loops serving connections (0: one per core, up to 4)")
        ->check(CLI::Range(0, 64));
    app.add_option("--db-connections", connections, "database connections")->check(CLI::Range(1, 256));
    // The longest lifetime accepted is 30 days, 2,592,000 seconds.
    app.add_option("--ticket-lifetime", config.ticketLifetimeSeconds, "seconds a session ticket stays valid")
        ->check(CLI::Range(int64_t{1}, int64_t{30} * 24 * 3600));
    app.add_option("--transfer-code-lifetime", config.transferCodeLifetimeSeconds, "seconds a save transfer code stays valid")
        ->check(CLI::Range(int64_t{1}, int64_t{24} * 3600));
    app.add_option("--rate-limit", config.rateLimitPerSecond, "requests per second per network (0: no limit)")
        ->check(CLI::Range(0.0, 1e9));
    app.add_option("--rate-burst", config.rateLimitBurst, "requests a network may send at once")
        ->check(CLI::Range(1.0, 1e9));
    app.add_option("--rate-prefix-v4", config.rateLimitIpv4PrefixBits, "IPv4 prefix bits a rate bucket covers")
        ->check(CLI::Range(8, 32));
    app.add_option("--rate-prefix-v6", config.rateLimitIpv6PrefixBits, "IPv6 prefix bits a rate bucket covers")
        ->check(CLI::Range(16, 128));
    app.add_option("--board-cache", config.boardCacheSeconds, "seconds a cached board top may be old (0: off)")
        ->check(CLI::Range(0.0, 3600.0));
    app.add_option("--request-timeout", frontend.requestSeconds, "seconds a request may take to arrive")
        ->check(CLI::Range(0.1, 600.0));
    app.add_option("--keep-alive-timeout", frontend.keepAliveSeconds, "seconds an idle connection is kept")
        ->check(CLI::Range(0.1, 600.0));
    app.add_option("--max-connections", frontend.maxConnections, "connections held at once")
        ->check(CLI::Range(1, 1'000'000));
    app.add_option("--max-connections-per-address", frontend.maxConnectionsPerAddress,
                   "connections one address may hold (trusted proxies: any)")
        ->check(CLI::Range(1, 1'000'000));
    app.add_option("--trusted-proxy", frontend.trustedProxies,
                   "address of a reverse proxy whose X-Forwarded-For names the client (repeatable)");
    app.add_option("--allow-origin", frontend.allowedOrigins,
                   "web origin (https://host[:port]) whose pages may call the service (repeatable)");
    lb::ReplayVerifierOptions verifier;
    app.add_option("--replay-worker", verifier.workerPath,
                   "the bolubo-replay-worker that plays uploaded rounds (default: beside this program)");
    app.add_option("--replay-workers", verifier.workers, "rounds played again at once; more are answered 503")
        ->check(CLI::Range(1, 256));
    app.add_option("--replay-cpu-seconds", verifier.cpuSeconds, "CPU seconds a replayed round may take")
        ->check(CLI::Range(1, 3600));
    // The bounds are 16 MiB and 1 TiB. The size_t operands matter: shifting a plain int by 40 bits
    // would be undefined.
    app.add_option("--replay-memory-bytes", verifier.memoryBytes, "memory a replayed round may use, in bytes")
        ->check(CLI::Range(size_t{16} << 20, size_t{1} << 40));
    app.add_option("--replay-wall-seconds", verifier.wallSeconds, "seconds a replayed round may take")
        ->check(CLI::Range(0.1, 3600.0));
    app.add_flag("--allow-unverified", config.acceptUnverified,
                 "rank scores sent without a replay (a private board: any number sent is ranked)");
    // This macro returns from main by itself for --help or a bad value, so nothing that needs
    // cleaning up may be started above it.
    CLI11_PARSE(app, argc, argv);
    if (verifier.workerPath.empty()) {
        std::error_code ec;
        // The link names the running executable whatever the working directory or argv[0] says.
        // The error_code form reports failure through an empty path instead of an exception, which
        // leaves the bare worker name.
        verifier.workerPath = (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "bolubo-replay-worker").string();
    }
    // stdout carries only the "listening on" line; the log goes to stderr.
    spdlog::set_default_logger(spdlog::stderr_color_mt("bolubo-leaderboard"));

    std::string host;
    int port = 0;
    if (!lb::ParseListenAddress(listen, host, port)) {
        std::fprintf(stderr, "--listen wants HOST:PORT, not %s\n", listen.c_str());
        return 2;
    }
    // size() counts bytes, so 33 two-byte UTF-8 letters make 66 and are refused.
    if (config.titleId.empty() || config.titleId.size() > 64) {
        std::fprintf(stderr, "--title-id must be 1 to 64 characters\n");
        return 2;
    }
    // The loop takes each entry by reference because it overwrites what was typed with the
    // canonical spelling. One address can be written in several ways, above all in IPv6, and the
    // list should hold a single form of it.
    for (std::string& proxy : frontend.trustedProxies) {
        const std::string canonical = lb::CanonicalAddress(proxy);
        if (canonical.empty()) {
            std::fprintf(stderr, "--trusted-proxy wants an IP address, not %s\n", proxy.c_str());
            return 2;
        }
        proxy = canonical;
    }
    if (lb::IsPostgresSpec(db) && lb::PostgresSpecHasPassword(db)) {
        std::fprintf(stderr, "the password in --db would show in the process list: give it in PGPASSWORD or "
                             "--db-password-file instead\n");
        return 2;
    }
    if (!passwordFile.empty()) {
        std::string problem;
        auto password = ReadPasswordFile(passwordFile, problem);
        if (!password) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            return 2;
        }
        database.password = std::move(*password);
    }
    // The text is passed as an argument to "{}", not as the format itself, so braces inside a
    // message are printed instead of being parsed.
    config.logError = [](const std::string& text) { spdlog::error("{}", text); };
    frontend.log = [](const std::string& text) { spdlog::warn("{}", text); };
    database.log = [](const std::string& text) { spdlog::warn("{}", text); };

    // The signals are taken by one thread, so the stop happens outside a signal handler.
    sigset_t stopSignals;
    // The mask must be set before the store, verifier or server can start a thread, because new
    // threads inherit it. A thread with SIGTERM unblocked could receive the signal and end the
    // process at once, bypassing the stopper below.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the peer has closed then fails with EPIPE instead of killing the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<lb::Store> store;
    try {
        store = lb::OpenStore(db, connections, database);
    } catch (const std::exception& e) {
        spdlog::critical("cannot open the database: {}", e.what());
        return 1;
    }
    // For PostgreSQL just the word is kept, so the user and host in the spec stay out of the
    // startup line.
    const std::string where = lb::IsPostgresSpec(db) ? std::string("postgresql") : "sqlite " + db;

    lb::SystemClock clock;
    lb::ReplayVerifier replays(verifier);
    // The callback holds a reference, so replays must outlive the service; declaring it first
    // ensures that, as locals are destroyed in reverse order. It must also be set before the next
    // line, since Service takes its config by value and would miss a later change.
    config.verifyReplay = [&replays](const std::string& replay, int64_t claimed) { return replays.Verify(replay, claimed); };
    lb::Service service(*store, config, clock);
    // The body limits come from the service's config, so both layers work with the same numbers.
    frontend.maxBodyBytes = config.maxBodyBytes;
    frontend.maxReplayBodyBytes = config.maxReplayBodyBytes;
    lb::HttpFrontend server(service, frontend);
    int bound = 0;
    try {
        // A failed bind returns while no stopper thread exists yet. Returning with an unjoined
        // std::thread would call std::terminate.
        bound = server.Bind(host, port);
    } catch (const std::exception& e) {
        spdlog::critical("{}", e.what());
        return 1;
    }

    std::thread stopper([&] {
        int signal = 0;
        // sigwait needs the signals blocked, as done above. One that arrives during startup stays
        // pending and is taken here.
        sigwait(&stopSignals, &signal);
        server.Stop();
    });
    // Tests and scripts read this line to learn the port.
    const std::string shownHost = host.find(':') == std::string::npos ? host : "[" + host + "]";
    // The port shown is the one Bind returned, since port itself is still 0 when a free one was
    // asked for. Brackets keep an IPv6 host's colons apart from the port: ::1 appears as
    // [::1]:8765.
    std::printf("bolubo-leaderboard listening on %s:%d (%s)\n", shownHost.c_str(), bound, where.c_str());
    // Into a pipe stdout is fully buffered, so without the flush a waiting script would see
    // nothing while Serve runs.
    std::fflush(stdout);
    const bool ok = server.Serve();
    pthread_kill(stopper.native_handle(), SIGTERM);  // wakes the stopper if serving ended by itself
    // The stopper uses server and stopSignals by reference, so it has to finish before main
    // returns and destroys them.
    stopper.join();
    spdlog::info("bolubo-leaderboard stopped");
    return ok ? 0 : 1;
}
