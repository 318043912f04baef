// Load on a running bolubo-leaderboard: many keep-alive connections, each sending one request
// after the other (top-100 fetches, or score updates that each raise a player's best so every
// one is a real write), and the rate and latency percentiles of what was answered.
//   bolubo_bench_leaderboard --url http://127.0.0.1:8765 --mode fetch --connections 64 --seconds 10
// Prints one line of key=value pairs; the server must run without its per-address rate limit.
#include <httplib.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

struct Options {
    std::string url = "http://127.0.0.1:8765";
    std::string mode = "fetch";
    std::string titleId = "BOLUBO";
    int connections = 64;
    int players = 1000;
    double seconds = 10;
    double warmup = 1;
};

struct Player {
    std::string ticket;
    int64_t score = 0;
};

struct Result {
    std::vector<double> latenciesMs;
    long errors = 0;
};

httplib::Headers Authorized(const std::string& ticket) { return {{"Authorization", "Bearer " + ticket}}; }

std::unique_ptr<httplib::Client> Connect(const std::string& url) {
    auto client = std::make_unique<httplib::Client>(url);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    client->set_connection_timeout(5, 0);
    client->set_read_timeout(10, 0);
    return client;
}

bool Ok(const httplib::Result& r) { return r && r->status == 200; }

// Accounts with a name and a starting score, so the board has a full top 100.
bool MakePlayers(const Options& o, std::vector<Player>& players, const std::string& run) {
    std::atomic<bool> ok{true};
    std::vector<std::thread> threads;
    for (int c = 0; c < o.connections; ++c) {
        threads.emplace_back([&, c] {
            auto client = Connect(o.url);
            for (size_t i = static_cast<size_t>(c); i < players.size(); i += static_cast<size_t>(o.connections)) {
                const json login = {{"titleId", o.titleId}, {"customId", "bench-player-" + run + "-" + std::to_string(i)},
                                    {"createAccount", true}};
                auto r = client->Post("/v1/login", login.dump(), "application/json");
                if (!Ok(r)) {
                    ok = false;
                    return;
                }
                players[i].ticket = json::parse(r->body).at("sessionTicket");
                players[i].score = 1000 + static_cast<int64_t>(i) * 7;
                // Names differ between runs too: no two players may hold look-alike names.
                const json name = {{"titleId", o.titleId},
                                   {"displayName", "B" + run.substr(0, 8) + "-" + std::to_string(i)}};
                const json score = {{"titleId", o.titleId},
                                    {"statistics", {{{"name", "Score"}, {"value", players[i].score}}}}};
                if (!Ok(client->Post("/v1/display-name", Authorized(players[i].ticket), name.dump(), "application/json")) ||
                    !Ok(client->Post("/v1/statistics", Authorized(players[i].ticket), score.dump(), "application/json")))
                    ok = false;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    return ok;
}

Result Drive(const Options& o, std::vector<Player>& players, int connection, Clock::time_point measureFrom,
             Clock::time_point until) {
    Result result;
    auto client = Connect(o.url);
    const bool fetch = o.mode == "fetch";
    const std::string fetchBody =
        json{{"titleId", o.titleId}, {"statistic", "Score"}, {"start", 0}, {"maxResults", 100}}.dump();
    // Each connection updates only its own players, so no two race for one row.
    std::vector<size_t> mine;
    for (size_t i = static_cast<size_t>(connection); i < players.size(); i += static_cast<size_t>(o.connections))
        mine.push_back(i);
    size_t next = 0;
    while (true) {
        const auto start = Clock::now();
        if (start >= until) break;
        Player& player = players[mine[next++ % mine.size()]];
        auto send = [&] {
            if (fetch) return client->Post("/v1/leaderboard", Authorized(player.ticket), fetchBody, "application/json");
            ++player.score;  // a new best every time: every update writes
            const json body = {{"titleId", o.titleId}, {"statistics", {{{"name", "Score"}, {"value", player.score}}}}};
            return client->Post("/v1/statistics", Authorized(player.ticket), body.dump(), "application/json");
        };
        const httplib::Result r = send();
        const auto end = Clock::now();
        if (!Ok(r)) {
            if (start >= measureFrom) ++result.errors;
            if (!r) client = Connect(o.url);
            continue;
        }
        if (start >= measureFrom)
            result.latenciesMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    return result;
}

double Percentile(std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    const size_t at = std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())));
    return sorted[at];
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App app{"Load on the leaderboard service"};
    app.add_option("--url", o.url, "the service, http://HOST:PORT");
    app.add_option("--mode", o.mode, "fetch (top 100) or update (score)")->check(CLI::IsMember({"fetch", "update"}));
    app.add_option("--title-id", o.titleId, "the service's title id");
    app.add_option("--connections", o.connections, "connections sending at once")->check(CLI::Range(1, 1024));
    app.add_option("--players", o.players, "accounts made before the run")->check(CLI::Range(100, 1000000));
    app.add_option("--seconds", o.seconds, "seconds measured")->check(CLI::Range(0.5, 3600.0));
    app.add_option("--warmup", o.warmup, "seconds sent before measuring")->check(CLI::Range(0.0, 600.0));
    CLI11_PARSE(app, argc, argv);
    if (o.players < o.connections) o.players = o.connections;

    std::vector<Player> players(static_cast<size_t>(o.players));
    const std::string run = std::to_string(std::random_device{}());
    if (!MakePlayers(o, players, run)) {
        std::fprintf(stderr, "could not make the players at %s (is the rate limit off?)\n", o.url.c_str());
        return 1;
    }

    const auto measureFrom = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.warmup));
    const auto until = measureFrom + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
    std::vector<Result> results(static_cast<size_t>(o.connections));
    std::vector<std::thread> threads;
    for (int c = 0; c < o.connections; ++c)
        threads.emplace_back([&, c] { results[static_cast<size_t>(c)] = Drive(o, players, c, measureFrom, until); });
    for (std::thread& t : threads) t.join();

    std::vector<double> all;
    long errors = 0;
    for (Result& r : results) {
        all.insert(all.end(), r.latenciesMs.begin(), r.latenciesMs.end());
        errors += r.errors;
    }
    std::sort(all.begin(), all.end());
    std::printf("mode=%s connections=%d requests=%zu errors=%ld per_second=%.0f p50_ms=%.2f p99_ms=%.2f\n", o.mode.c_str(),
                o.connections, all.size(), errors, static_cast<double>(all.size()) / o.seconds, Percentile(all, 0.50),
                Percentile(all, 0.99));
    return errors == 0 ? 0 : 3;
}
