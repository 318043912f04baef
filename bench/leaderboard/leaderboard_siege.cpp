// A siege of a running bolubo-leaderboard from loopback: 256 sockets that drip a header line now
// and then and 256 keep-alive connections that made one request and wait, all from 127.1.0.2,
// then floods of huge headers and of chunked bodies from 127.2.0.2, while 127.0.0.1 fetches the
// board over one keep-alive connection. Reports the probes' latencies and the service's peak
// resident memory. Bounded: it stops by itself after --seconds twice over.
//   bolubo_bench_leaderboard_siege --port 8765 --pid PID [--seconds 10]
#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/raw_socket.h"

namespace {

using namespace std::chrono_literals;
using bolubo::leaderboard::test::RawSocket;
using bolubo::leaderboard::test::StatusOf;
using SteadyClock = std::chrono::steady_clock;

long ResidentBytes(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6) * 1024;
    return 0;
}

std::string Post(const std::string& path, const std::string& body, const std::string& ticket = {}) {
    return "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n" +
           (ticket.empty() ? "" : "Authorization: Bearer " + ticket + "\r\n") + "Content-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"A siege of the leaderboard service"};
    int port = 8765;
    int pid = 0;
    double seconds = 10;
    app.add_option("--port", port, "the service's port on 127.0.0.1")->required();
    app.add_option("--pid", pid, "the service's process id, for its resident memory")->required();
    app.add_option("--seconds", seconds, "seconds of each phase (held sockets, then floods)")->check(CLI::Range(1.0, 60.0));
    CLI11_PARSE(app, argc, argv);

    std::optional<RawSocket> probe;
    probe.emplace(port);
    probe->Send(Post("/v1/login", R"({"titleId":"BOLUBO","customId":"siege-prober-000000001","createAccount":true})"));
    const std::string login = probe->ReadAnswer();
    const size_t body = login.find("\r\n\r\n");
    if (StatusOf(login) != 200 || body == std::string::npos) {
        std::fprintf(stderr, "the probe could not log in: %s\n", login.c_str());
        return 1;
    }
    const std::string ticket = nlohmann::json::parse(login.substr(body + 4)).at("sessionTicket");
    const std::string fetch =
        Post("/v1/leaderboard", R"({"titleId":"BOLUBO","statistic":"Score","start":0,"maxResults":100})", ticket);

    std::vector<RawSocket> slow, idle;
    for (int i = 0; i < 256; ++i) {
        slow.emplace_back(port, "127.1.0.2");
        slow.back().Send("POST /v1/leaderboard HTTP/1.1\r\nHost: x\r\n");
        idle.emplace_back(port, "127.1.0.2");
        if (idle.back().Send(fetch)) idle.back().ReadAnswer(100ms);
    }
    std::atomic<bool> running{true};
    std::atomic<long> peak{ResidentBytes(pid)};
    std::thread sampler([&] {
        while (running) {
            peak = std::max(peak.load(), ResidentBytes(pid));
            std::this_thread::sleep_for(5ms);
        }
    });
    std::thread dripper([&] {
        const auto until = SteadyClock::now() + std::chrono::duration<double>(seconds);
        while (running && SteadyClock::now() < until) {
            for (RawSocket& s : slow) s.Send("X-Slow: 1\r\n");
            std::this_thread::sleep_for(1s);
        }
    });
    std::thread flooder([&] {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        std::string headers;
        for (int i = 0; i < 1000; ++i) headers += "X-Flood-" + std::to_string(i) + ": 0123456789\r\n";
        const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
        const auto until = SteadyClock::now() + std::chrono::duration<double>(seconds);
        while (running && SteadyClock::now() < until) {
            std::vector<std::thread> senders;
            for (int c = 0; c < 16; ++c) {
                senders.emplace_back([&, c] {
                    RawSocket s(port, "127.2.0.2");
                    const bool chunked = c % 2 == 1;
                    bool open = s.Send(chunked ? "POST /v1/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                                                 "Transfer-Encoding: chunked\r\n\r\n"
                                               : "POST /v1/login HTTP/1.1\r\nHost: x\r\n");
                    for (int i = 0; i < 500 && open; ++i) open = s.Send(chunked ? chunk : headers);
                    s.ReadAnswer(1s);
                });
            }
            for (std::thread& t : senders) t.join();
        }
    });

    std::vector<double> latencies;
    int asked = 0, answered = 0;
    const auto until = SteadyClock::now() + std::chrono::duration<double>(2 * seconds);
    while (SteadyClock::now() < until) {
        const auto start = SteadyClock::now();
        ++asked;
        if (!probe->Send(fetch)) {
            probe.emplace(port);  // the keep-alive deadline closed it between probes
            probe->Send(fetch);
        }
        if (StatusOf(probe->ReadAnswer(2s)) == 200) ++answered;
        latencies.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
        std::this_thread::sleep_for(60ms);  // within the per-network rate limit
    }
    running = false;
    dripper.join();
    flooder.join();
    sampler.join();
    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double p) { return latencies[std::min(latencies.size() - 1, static_cast<size_t>(p * latencies.size()))]; };
    std::printf("probes=%d answered=%d p50_ms=%.2f p99_ms=%.2f max_ms=%.2f peak_rss_mb=%.1f\n", asked, answered, at(0.5),
                at(0.99), latencies.back(), static_cast<double>(peak.load()) / (1 << 20));
    return answered == asked ? 0 : 3;
}
