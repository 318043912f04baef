// Deep pages of a big board: makes a board of N players through the service's store (logins
// and score updates, as the service makes them), then times fetches through the request handler
// at the top and at start N - 100, side by side.
//   bolubo_bench_leaderboard_deep --players 1000000 [--db postgresql://…]   (default: a SQLite file)
// Prints one line of key=value pairs; deep_p99_ms is the number to hold under 10.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "clock.h"
#include "leaderboard_service.h"
#include "secure_random.h"
#include "store.h"

namespace {

namespace lb = bolubo::leaderboard;
using SteadyClock = std::chrono::steady_clock;

// A floating-point duration keeps the fraction, so a fetch of 0.25 ms does not round down to 0.
double Millis(SteadyClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Deep pages of a big leaderboard"};
    int players = 1'000'000;
    int threads = 256;
    int fetches = 200;
    std::string db;
    // At least 1000 players keep both timed pages full: the near one ends at place 300, the deep
    // one starts at 900 or later.
    app.add_option("--players", players, "players on the board")->check(CLI::Range(1000, 5'000'000));
    app.add_option("--threads", threads, "threads making the board")->check(CLI::Range(1, 1024));
    app.add_option("--fetches", fetches, "timed fetches of each kind")->check(CLI::Range(1, 100000));
    app.add_option("--db", db, "postgresql://… (password in PGPASSWORD); default: a fresh SQLite file");
    // Returns from main on --help or an option out of range, before anything is created.
    CLI11_PARSE(app, argc, argv);

    std::string directory;
    if (db.empty()) {
        // mkdtemp writes the name it picks over the X's in this string, so it must be writable,
        // and afterwards it holds the real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "bolubo-deep.XXXXXX").string();
        if (!mkdtemp(pattern.data())) return 1;
        directory = pattern;
        db = directory + "/board.sqlite";
    }
    // The block below closes the service and the store before the directory under the SQLite file
    // is removed.
    int status = 0;
    {
        auto store = lb::OpenStore(db, 16);
        // Part of every custom id, so a second run on the same --db makes new players instead of
        // logging in to the old ones.
        const std::string run = lb::RandomHex(4);
        const auto madeFrom = SteadyClock::now();
        std::atomic<int> next{0};
        std::atomic<bool> failed{false};
        std::vector<std::thread> makers;
        for (int t = 0; t < threads; ++t) {
            makers.emplace_back([&] {
                try {
                    // The shared counter gives each index to one thread. A failure in one thread
                    // stops the others at their next player.
                    for (int i = next++; i < players && !failed; i = next++) {
                        const std::string id = "deep-player-" + run + "-" + std::to_string(i);
                        // The login gives the player id the score is stored under. Scores repeat
                        // every 200,000 players, so a million players put five on each score; the
                        // product is 64-bit because 5,000,000 * 7919 overflows an int.
                        const auto login = store->Login(lb::Sha256Hex(id), true, [] { return lb::RandomHex(8); }, 1,
                                                        {lb::Sha256Hex(id + "-ticket"), 1LL << 40});
                        // Scores from a spread with many ties, as a real board has.
                        store->UpdateStatistics(login->playerId, {{"Score", 1000 + (i * 7919LL) % 200'000}});
                    }
                } catch (const std::exception& e) {
                    // Caught here because an exception leaving a thread's function would end the
                    // whole process.
                    std::fprintf(stderr, "making the board failed: %s\n", e.what());
                    failed = true;
                }
            });
        }
        for (std::thread& t : makers) t.join();
        if (failed) return 1;
        const double madeSeconds = Millis(SteadyClock::now() - madeFrom) / 1000;

        lb::SystemClock clock;
        lb::ServiceConfig config;
        config.rateLimitPerSecond = 0;
        lb::Service service(*store, config, clock);
        lb::HttpRequest login{"POST", "/v1/login", {{"Content-Type", "application/json"}},
                              R"({"titleId":"BOLUBO","customId":"deep-asker-000000001","createAccount":true})", "127.0.0.1"};
        // A refused login throws here, so no fetch is timed without a ticket.
        const std::string ticket = nlohmann::json::parse(service.Handle(login).body).at("sessionTicket");
        // Times one page, `fetches` times in a row, and gives its median and 99th percentile in
        // milliseconds.
        auto time = [&](int64_t start) {
            lb::HttpRequest fetch{"POST", "/v1/leaderboard",
                                  {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + ticket}},
                                  R"({"titleId":"BOLUBO","statistic":"Score","start":)" + std::to_string(start) +
                                      R"(,"maxResults":100})",
                                  "127.0.0.1"};
            std::vector<double> ms;
            for (int i = 0; i < fetches; ++i) {
                const auto from = SteadyClock::now();
                const lb::HttpResponse r = service.Handle(fetch);
                // Taken before the answer is parsed, so the check below is not in the time.
                ms.push_back(Millis(SteadyClock::now() - from));
                // A bad answer keeps its time and the run goes on, but the exit status becomes 3.
                // The body is parsed only after a 200.
                if (r.status != 200 || nlohmann::json::parse(r.body).at("entries").size() != 100) {
                    std::fprintf(stderr, "the fetch at %lld did not give 100 entries: %d\n", static_cast<long long>(start),
                                 r.status);
                    status = 3;
                }
            }
            std::sort(ms.begin(), ms.end());
            // With 200 fetches these are the sorted times at index 100 and 198; a single fetch
            // gives index 0 for both.
            return std::pair{ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)]};
        };
        // Past the cached top, so every fetch reads the database.
        const auto [nearP50, nearP99] = time(200);
        // The last full page of the players made here: start 999,900 for a million.
        const auto [deepP50, deepP99] = time(players - 100);
        std::printf("players=%d made_in_s=%.1f near_start=200 near_p50_ms=%.2f near_p99_ms=%.2f deep_start=%d "
                    "deep_p50_ms=%.2f deep_p99_ms=%.2f\n",
                    players, madeSeconds, nearP50, nearP99, players - 100, deepP50, deepP99);
    }
    // Empty when --db was given, so a database named by the caller is left in place.
    if (!directory.empty()) std::filesystem::remove_all(directory);
    return status;
}
