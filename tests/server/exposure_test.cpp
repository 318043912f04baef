// The real executable facing hostile clients over loopback: slow and idle sockets held by one
// address, floods of headers and chunked bodies, ambiguous framing, the cap on connections per
// address, deadlines, forwarded-for behind a trusted proxy, browser preflights. Every attack is
// bounded in count and time and stops by itself; all traffic stays on 127.0.0.0/8.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <thread>

#include "server/raw_socket.h"
#include "server/scratch_database.h"
#include "server/service_process.h"

namespace bolubo::leaderboard::test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using SteadyClock = std::chrono::steady_clock;

class Exposure : public ::testing::Test {
protected:
    std::unique_ptr<ServiceProcess> Start(std::vector<std::string> extra = {}) {
        std::vector<std::string> flags{"--listen", "127.0.0.1:0", "--db", db.spec(), "--db-connections", "4"};
        flags.insert(flags.end(), extra.begin(), extra.end());
        auto service = std::make_unique<ServiceProcess>(flags, LogPath());
        // This cannot be an ASSERT, since those return without a value and this method returns
        // one. The caller gets the process even when it failed to start and has to check running()
        // itself.
        EXPECT_TRUE(service->running()) << service->output();
        return service;
    }
    std::string LogPath() const { return db.directory() + "/service.log"; }
    // Reads the whole file afresh on each call. A log that cannot be opened gives an empty string,
    // which then fails the searches for expected text.
    std::string Log() const {
        std::ifstream in(LogPath());
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A player's ticket, logged in over the wire from 127.0.0.1.
    static std::string Ticket(const ServiceProcess& service, const std::string& customId) {
        httplib::Client http(service.url());
        const json body = {{"titleId", "BOLUBO"}, {"customId", customId}, {"createAccount", true}};
        const auto r = http.Post("/v1/login", body.dump(), "application/json");
        if (!r || r->status != 200) return {};
        return json::parse(r->body).at("sessionTicket");
    }
    // Content-Length is computed from the body because the bytes go out as they stand; a wrong
    // count would leave the service waiting for more or reading the rest as another request.
    static std::string FetchRequest(const std::string& ticket, bool keepAlive = true) {
        const std::string body = R"({"titleId":"BOLUBO","statistic":"Score","start":0,"maxResults":10})";
        return "POST /v1/leaderboard HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nAuthorization: Bearer " +
               ticket + "\r\n" + (keepAlive ? "" : "Connection: close\r\n") +
               "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }

    // As a fixture member it outlives the processes in the test bodies, and its directory also
    // holds the log they write.
    ScratchDatabase db{Backend::Sqlite};
};

// 256 sockets that send a header line now and then, and 256 keep-alive connections that made one
// request and wait, all from 127.1.0.2, while 127.0.0.1 fetches the board within its rate limit.
TEST_F(Exposure, SlowAndIdleSocketsFromOneAddressDoNotStopOthers) {
    auto service = Start();
    ASSERT_TRUE(service->running());
    const std::string ticket = Ticket(*service, "exposure-prober-0001");
    ASSERT_FALSE(ticket.empty());

    std::vector<RawSocket> slow, idle;
    for (int i = 0; i < 256; ++i) {
        slow.emplace_back(service->port(), "127.1.0.2");
        slow.back().Send("POST /v1/leaderboard HTTP/1.1\r\nHost: x\r\n");
        idle.emplace_back(service->port(), "127.1.0.2");
        // What came back is ignored, since the service may well turn down some of these 256
        // connections. The 100 ms cap keeps the setup from stalling on sockets that get no answer.
        if (idle.back().Send(FetchRequest(ticket))) idle.back().ReadAnswer(100ms);
    }
    std::atomic<bool> attacking{true};
    // Twelve rounds of 500 ms last about 6 seconds, a little longer than the 5 seconds of probing,
    // so the slow sockets stay active throughout. The flag ends the loop early and the round limit
    // ends it in any case.
    std::thread dripper([&] {
        for (int round = 0; round < 12 && attacking; ++round) {
            for (RawSocket& s : slow) s.Send("X-Slow: 1\r\n");
            std::this_thread::sleep_for(500ms);
        }
    });

    httplib::Client probe(service->url());
    // Two-second timeouts turn a stalled service into an unanswered probe, which is counted,
    // instead of a test that hangs.
    probe.set_connection_timeout(2, 0);
    probe.set_read_timeout(2, 0);
    const json fetch = {{"titleId", "BOLUBO"}, {"statistic", "Score"}, {"start", 0}, {"maxResults", 10}};
    int answered = 0, asked = 0;
    std::vector<double> latencies;
    const auto until = SteadyClock::now() + 5s;
    while (SteadyClock::now() < until) {
        const auto start = SteadyClock::now();
        ++asked;
        const auto r = probe.Post("/v1/leaderboard", {{"Authorization", "Bearer " + ticket}}, fetch.dump(), "application/json");
        if (r && r->status == 200) ++answered;
        latencies.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
        // The pause keeps the probe to at most about 50 requests in 5 seconds, so a missing answer
        // points to the other sockets and not to the probe's own rate.
        std::this_thread::sleep_for(100ms);
    }
    attacking = false;
    dripper.join();
    // Sorted so that back() is the slowest probe. The list cannot be empty, because the loop runs
    // at least once.
    std::sort(latencies.begin(), latencies.end());
    EXPECT_EQ(answered, asked) << "probes from another address went unanswered";
    EXPECT_LT(latencies.back(), 2000.0) << "slowest probe";
    EXPECT_EQ(service->Stop(SIGTERM), 0);
}

TEST_F(Exposure, HeaderAndChunkedFloodsAreCutOffWhileTheyArrive) {
    auto service = Start();
    ASSERT_TRUE(service->running());
    // Starts from the size before the floods, so there is a value even if the sampler never gets a
    // turn.
    std::atomic<long> peak{service->ResidentBytes()};
    std::atomic<bool> flooding{true};
    std::thread sampler([&] {
        while (flooding) {
            // The load and the store are separate steps, which is enough only because this thread
            // is the sole writer while the floods run. A second sampler could overwrite a higher
            // peak with a lower one.
            peak = std::max(peak.load(), service->ResidentBytes());
            std::this_thread::sleep_for(5ms);
        }
    });
    // Opens 8 connections at once, sends the head and then up to the given number of pieces on
    // each, and returns how many were cut off. A sender stops at the first failed write, so a
    // service that refuses early also ends the flood early.
    auto flood = [&](const std::string& head, const std::string& piece, int pieces) {
        std::vector<std::thread> senders;
        std::atomic<int> refused{0};
        for (int c = 0; c < 8; ++c) {
            senders.emplace_back([&] {
                RawSocket s(service->port(), "127.0.0.3");
                bool open = s.Send(head);
                for (int i = 0; i < pieces && open; ++i) open = s.Send(piece);
                const int status = StatusOf(s.ReadAnswer(2s));
                // A closed connection counts as a refusal too: a peer that closes while data is
                // still arriving can reset the connection, and the 431 or 413 it sent may be lost
                // with it.
                if (status == 431 || status == 413 || !open) ++refused;
            });
        }
        for (std::thread& t : senders) t.join();
        return refused.load();
    };
    // 500,000 header lines per request, in blocks of 1,000; then 300 MB of chunks per request.
    std::string headerBlock;
    for (int i = 0; i < 1000; ++i) headerBlock += "X-Flood-" + std::to_string(i) + ": 0123456789\r\n";
    const int headerRefusals = flood("POST /v1/login HTTP/1.1\r\nHost: x\r\n", headerBlock, 500);
    // The size line is hexadecimal, 0x10000 = 65,536 bytes. With 4,800 chunks a request carries
    // 314,572,800 bytes, and the 8 senders together offer about 2.5 GB.
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
    const int chunkRefusals = flood(
        "POST /v1/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n", chunk,
        4800);
    flooding = false;
    // The sampler must be joined before the peak is read and before the service stops, since it
    // keeps asking for the process's memory.
    sampler.join();
    EXPECT_EQ(headerRefusals, 8);
    EXPECT_EQ(chunkRefusals, 8);
#if defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer the process's memory is mostly the sanitizer's own (shadow and
    // quarantine); the bound is measured on the plain build (and by the siege benchmark).
    (void)peak;
#else
    // The limit is 128 MiB for the whole process, well below the 300 MiB that a single chunked
    // request tries to send, so keeping even one such body in memory would fail the test.
    EXPECT_LT(peak.load(), 128L << 20) << "resident memory during the floods";
#endif
    EXPECT_EQ(service->Stop(SIGTERM), 0);
}

// Requests whose framing a proxy in front could read another way are refused, and the connection
// is closed so nothing after them is read as a request.
TEST_F(Exposure, AmbiguousFramingAndOversizedHeadersAreRefused) {
    auto service = Start();
    ASSERT_TRUE(service->running());
    const std::string login = R"({"titleId":"BOLUBO","customId":"framing-0000000001","createAccount":true})";
    // The login is 73 bytes long. In the first case a reader that believed the Content-Length of 5
    // would take the other 68 bytes as the start of a new request, which is why differing lengths
    // must be refused.
    const std::string length = std::to_string(login.size());
    std::string manyHeaders;
    // Together with the three usual headers this makes 103 in the table below. The later loop
    // sends 101, these and Host, and expects the same refusal.
    for (int i = 0; i < 100; ++i) manyHeaders += "X-" + std::to_string(i) + ": y\r\n";
    struct Case {
        const char* what;
        std::string headers;
        std::string body;
        int status;
    };
    // The last case is the exception: two equal lengths can be read in only one way, so the login
    // goes through with 200.
    const Case cases[] = {
        {"two differing Content-Length", "Content-Length: " + length + "\r\nContent-Length: 5\r\n", login, 400},
        {"chunked and Content-Length", "Transfer-Encoding: chunked\r\nContent-Length: " + length + "\r\n", "0\r\n\r\n", 400},
        {"Content-Length and chunked", "Content-Length: " + length + "\r\nTransfer-Encoding: chunked\r\n", "0\r\n\r\n", 400},
        {"a transfer coding other than chunked", "Transfer-Encoding: gzip\r\n", login, 400},
        {"too many headers", manyHeaders + "Content-Length: " + length + "\r\n", login, 431},
        {"a body longer than the limit", "Content-Length: 5000\r\n", std::string(5000, ' '), 413},
        {"the same Content-Length twice", "Content-Length: " + length + "\r\nContent-Length: " + length + "\r\n", login, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawSocket s(service->port(), "127.0.0.4");
        // A second request rides in the same write. After a refusal it must not be served, so the
        // connection has to close; after the 200 case it is simply the next request on the
        // connection.
        s.Send("POST /v1/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n" + c.headers + "\r\n" + c.body +
               "GET /smuggled HTTP/1.1\r\nHost: x\r\n\r\n");
        const std::string answer = s.ReadAnswer();
        EXPECT_EQ(StatusOf(answer), c.status) << answer;
        if (c.status != 200) {
            // Even these low-level refusals must carry the JSON error body, not a bare status
            // line.
            EXPECT_NE(answer.find("\"error\""), std::string::npos) << answer;
            EXPECT_TRUE(s.ClosedWithin(3s)) << "the connection stayed open after a refusal";
        }
    }
    // The refusals reach the log, counted rather than one line each.
    for (int i = 0; i < 20; ++i) {
        RawSocket s(service->port(), "127.0.0.4");
        s.Send("POST /v1/login HTTP/1.1\r\nHost: x\r\n" + manyHeaders + "\r\n");
        s.ReadAnswer();
    }
    EXPECT_EQ(service->Stop(SIGTERM), 0);
    // The table above caused one refusal for too many headers and the loop 20 more, 21 in all. The
    // log may hold the full text once, and the repeats must show up as a count of 20.
    const std::string log = Log();
    size_t lines = 0;
    for (size_t at = log.find("431 headers_too_large"); at != std::string::npos; at = log.find("431 headers_too_large", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;
    EXPECT_NE(log.find("headers_too_large x20"), std::string::npos) << log;
}

TEST_F(Exposure, OneAddressHoldsOnlyItsShareOfConnections) {
    auto service = Start({"--max-connections-per-address", "8"});
    ASSERT_TRUE(service->running());
    const std::string ticket = Ticket(*service, "exposure-capped-0001");
    std::vector<RawSocket> held;
    int served = 0;
    // The vector keeps each socket open, so connections pile up instead of replacing one another.
    // With a cap of 8, the first 8 are served and the other 12 get no 200.
    for (int i = 0; i < 20; ++i) {
        held.emplace_back(service->port(), "127.0.0.5");
        if (held.back().Send(FetchRequest(ticket)) && StatusOf(held.back().ReadAnswer(2s)) == 200) ++served;
    }
    EXPECT_EQ(served, 8);
    // A different address with the same ticket is served, so the cap counts by address and not by
    // player.
    RawSocket other(service->port(), "127.0.0.6");
    ASSERT_TRUE(other.Send(FetchRequest(ticket)));
    EXPECT_EQ(StatusOf(other.ReadAnswer()), 200);
    // Dropping the sockets must give the address its slots back; otherwise a client that had once
    // reached the cap would stay locked out.
    held.clear();
    std::this_thread::sleep_for(200ms);  // the service sees the closes
    RawSocket again(service->port(), "127.0.0.5");
    ASSERT_TRUE(again.Send(FetchRequest(ticket)));
    EXPECT_EQ(StatusOf(again.ReadAnswer()), 200) << "closed connections still count against the address";
}

TEST_F(Exposure, RequestsAndIdleConnectionsHaveDeadlines) {
    auto service = Start({"--request-timeout", "1", "--keep-alive-timeout", "1"});
    ASSERT_TRUE(service->running());
    const std::string ticket = Ticket(*service, "exposure-deadline-01");
    // This connection is opened first but sends nothing until the clock starts, so the time
    // measured below belongs to its request.
    RawSocket dripping(service->port(), "127.0.0.7");
    RawSocket idle(service->port(), "127.0.0.7");
    ASSERT_TRUE(idle.Send(FetchRequest(ticket)));
    EXPECT_EQ(StatusOf(idle.ReadAnswer()), 200);
    const auto start = SteadyClock::now();
    dripping.Send("POST /v1/leaderboard HTTP/1.1\r\n");
    bool open = true;
    // A header line every 200 ms keeps a read timeout happy but not a deadline.
    for (int i = 0; i < 25 && open; ++i) {
        std::this_thread::sleep_for(200ms);
        // The close is checked as well as the write, because TCP accepts a first write to a
        // connection the other end has already closed.
        open = dripping.Send("X-Drip: 1\r\n") && !dripping.ClosedWithin(1ms);
    }
    EXPECT_FALSE(open) << "a request that never ends was kept";
    // The request deadline is 1 second and the loop could run for 5, so 3 seconds leaves room for
    // a slow machine while still telling a deadline from none.
    EXPECT_LT(SteadyClock::now() - start, 3s);
    EXPECT_TRUE(idle.ClosedWithin(3s)) << "an idle keep-alive connection was kept";
}

// Behind a trusted proxy the forwarded address is the client: each network has its own bucket.
// Anyone else's X-Forwarded-For proves nothing.
TEST_F(Exposure, ForwardedForCountsOnlyFromATrustedProxy) {
    auto service = Start({"--trusted-proxy", "127.0.0.1", "--rate-limit", "1", "--rate-burst", "2"});
    ASSERT_TRUE(service->running());
    // Every call opens a new connection and logs in with the same customId, so only the source
    // address and the forwarded address can change the outcome.
    auto login = [&](const std::string& from, const std::string& forwarded) {
        RawSocket s(service->port(), from);
        const std::string body = R"({"titleId":"BOLUBO","customId":"forwarded-000000001","createAccount":true})";
        s.Send("POST /v1/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nX-Forwarded-For: " + forwarded +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        return StatusOf(s.ReadAnswer());
    };
    EXPECT_EQ(login("127.0.0.1", "203.0.113.7"), 200);
    EXPECT_EQ(login("127.0.0.1", "198.51.100.1, 203.0.113.8"), 200);  // the proxy's own entry is the last
    EXPECT_EQ(login("127.0.0.1", "203.0.113.9"), 429);               // the same /24, out of tokens
    EXPECT_EQ(login("127.0.0.1", "198.51.100.1"), 200);
    EXPECT_EQ(login("127.0.0.8", "192.0.2.1"), 200);
    EXPECT_EQ(login("127.0.0.8", "192.0.2.2"), 200);
    EXPECT_EQ(login("127.0.0.8", "192.0.2.3"), 429);  // counted on 127.0.0.8, whatever it claims
}

TEST_F(Exposure, PreflightsAreAnsweredOnlyForAllowedOrigins) {
    auto service = Start({"--allow-origin", "https://play.bolubo.example"});
    ASSERT_TRUE(service->running());
    auto ask = [&](const std::string& request) {
        RawSocket s(service->port());
        s.Send(request);
        return s.ReadAnswer();
    };
    const std::string preflight =
        "OPTIONS /v1/leaderboard HTTP/1.1\r\nHost: x\r\nAccess-Control-Request-Method: POST\r\n"
        "Access-Control-Request-Headers: authorization, content-type\r\nOrigin: ";
    const std::string allowed = ask(preflight + "https://play.bolubo.example\r\n\r\n");
    EXPECT_EQ(StatusOf(allowed), 204) << allowed;
    EXPECT_NE(allowed.find("Access-Control-Allow-Origin: https://play.bolubo.example"), std::string::npos) << allowed;
    EXPECT_NE(allowed.find("Access-Control-Allow-Headers: Authorization, Content-Type"), std::string::npos) << allowed;
    // Another host, the right host with http instead of https, and the literal null that browsers
    // send for opaque origins. The origin has to match as a whole, scheme included.
    for (const char* origin : {"https://evil.example", "http://play.bolubo.example", "null"}) {
        const std::string refused = ask(preflight + origin + "\r\n\r\n");
        EXPECT_NE(StatusOf(refused), 204) << origin;
        // Searching for the common prefix covers every allow header at once; a refusal that still
        // carried one could be taken by a browser as permission.
        EXPECT_EQ(refused.find("Access-Control-Allow"), std::string::npos) << refused;
    }
    const std::string body = R"({"titleId":"BOLUBO","customId":"cors-0000000000001","createAccount":true})";
    // The real request needs the allow header as well, because a browser hides the response from
    // the page without it even after a successful preflight.
    const std::string post = ask("POST /v1/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                                 "Origin: https://play.bolubo.example\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\n\r\n" + body);
    EXPECT_EQ(StatusOf(post), 200) << post;
    EXPECT_NE(post.find("Access-Control-Allow-Origin: https://play.bolubo.example"), std::string::npos) << post;
}

TEST_F(Exposure, APasswordOnTheCommandLineIsRefused) {
    // Built directly and not through Start(), which would fail the test because the process is not
    // running.
    ServiceProcess service({"--listen", "127.0.0.1:0", "--db", "postgresql://bolubo@127.0.0.1:1/x?password=hunter2"},
                           LogPath());
    EXPECT_FALSE(service.running());
    // The process has already ended by itself, so 2 is its own exit code. The log has to name
    // PGPASSWORD, which shows that the password was the reason and not a failed connection to port
    // 1.
    EXPECT_EQ(service.Stop(SIGTERM), 2);
    EXPECT_NE(Log().find("PGPASSWORD"), std::string::npos) << Log();
}

}  // namespace
}  // namespace bolubo::leaderboard::test
