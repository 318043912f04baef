// The HTTP client against servers that are down, silent, slow or lying: every request ends in an
// error within the request timeout, and no pump of the frame loop ever waits for the network.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <thread>

#include "server/client_support.h"
#include "server/lying_server.h"

namespace bolubo::leaderboard::test {
namespace {

using namespace std::chrono_literals;

// Points the real HTTP client at a loopback server that follows a script, and checks how each
// request ends and how long the pumps take. The small builders below turn bytes and timings into
// scripts, which run on the server's side of a connection. The tests queue a login, call PumpUntil
// and then read the Outcome and the pump statistics. Short timeouts are set where a script never
// finishes, so that the client and not the server ends the exchange.
const char* const kHead = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";

// Keeps the connection open without a word until the server shuts down; without the check on
// stopping, the script would never return.
void Idle(LyingServer::Connection& c) {
    while (!c.stopping) std::this_thread::sleep_for(10ms);
}

// Reads the request before answering, so the client has sent it when the bytes arrive. The bytes
// are captured by value because the script runs long after this call has returned.
LyingServer::Script Answer(std::string bytes) {
    return [bytes](LyingServer::Connection& c) {
        c.ReadRequest();
        c.Write(bytes);
    };
}

// The shared head ends after a header line, not after the blank line, so each user adds its own
// length or coding header first. For the body hello that is Content-Length: 5.
LyingServer::Script Ok(const std::string& body) {
    return Answer(std::string(kHead) + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

// Sends small pieces until a write fails, which happens once the client has hung up. With a piece
// every 100 ms a read timeout of 400 ms never fires, so only the limit on the whole request can
// end it.
LyingServer::Script Drip(std::string head, std::string piece, std::chrono::milliseconds every) {
    return [=](LyingServer::Connection& c) {
        c.ReadRequest();
        if (!c.Write(head)) return;
        while (c.Write(piece)) std::this_thread::sleep_for(every);
    };
}

// Like Drip but without pauses. Pieces are joined into blocks of at least 64 KiB and never split:
// the 22-byte chunk is repeated 2,979 times, 65,538 bytes, so every block holds whole chunks.
LyingServer::Script Flood(std::string head, std::string piece) {
    return [=](LyingServer::Connection& c) {
        c.ReadRequest();
        if (!c.Write(head)) return;
        std::string block;
        while (block.size() < 64 * 1024) block += piece;
        while (c.Write(block)) {}
    };
}

// On Linux this is a high-water mark in kilobytes that never falls, so the difference between two
// readings shows how far the peak rose in between.
long PeakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Lie {
    const char* name;
    LyingServer::Script script;
    const char* code;
    // 0 means that no usable HTTP answer arrived; otherwise it is the status the server sent, even
    // when the body was then rejected.
    int status;
};

TEST(ClientFaults, EveryMisbehaviourEndsInAnErrorWithinTheTimeout) {
    const Lie lies[] = {
        {"accepts and says nothing", [](LyingServer::Connection& c) { c.ReadRequest(); Idle(c); }, "no_answer", 0},
        {"closes at once", [](LyingServer::Connection&) {}, "no_answer", 0},
        {"speaks another protocol", Answer("SSH-2.0-Other\r\n"), "no_answer", 0},
        {"drips header lines", Drip("HTTP/1.1 200 OK\r\n", "X-Slow: 1\r\n", 100ms), "no_answer", 0},
        {"drips the body", Drip(std::string(kHead) + "Content-Length: 100000\r\n\r\n", "{", 100ms), "no_answer", 0},
        {"sends endless headers", Flood("HTTP/1.1 200 OK\r\n", "X-Filler: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n"),
         "no_answer", 0},
        {"sends a huge body", Flood(std::string(kHead) + "Content-Length: 1000000000\r\n\r\n", "[[[[[[[["), "no_answer", 0},
        {"sends a huge chunked body",
         Flood(std::string(kHead) + "Transfer-Encoding: chunked\r\n\r\n", "10\r\naaaaaaaaaaaaaaaa\r\n"), "no_answer", 0},
        {"cuts the body short", Answer(std::string(kHead) + "Content-Length: 50\r\n\r\n{\"player"), "no_answer", 0},
        {"sends text that is not JSON", Ok("hello"), "bad_response", 200},
        {"sends the wrong fields", Ok(R"({"playerId":7,"newlyCreated":1})"), "bad_response", 200},
        {"redirects", Answer("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/\r\nContent-Length: 0\r\n\r\n"),
         "http_302", 302},
        {"fails with a page",
         Answer("HTTP/1.1 500 Oops\r\nContent-Type: text/html\r\nContent-Length: 13\r\n\r\n<h1>oops</h1>"),
         "http_500", 500},
    };
    // The request timeout is the longest of the three, so it is what ends the dripping scripts.
    // The response limit of 64 KiB is far below what the flooding ones send.
    engine::LeaderboardSettings settings;
    settings.connectTimeout = 500ms;
    settings.readTimeout = 400ms;
    settings.requestTimeout = 1500ms;
    settings.maxResponseBytes = 64 * 1024;
    const long memoryBefore = PeakMemoryKb();

    for (const Lie& lie : lies) {
        LyingServer server(lie.script);
        settings.endpoint = server.url();
        auto client = engine::MakeHttpLeaderboard(settings);
        Outcome o;
        Login(*client, o, "secret-id-0123456789", true);
        const PumpStats stats = PumpUntil(*client, [&] { return o.done(); }, 6s);
        ASSERT_TRUE(o.error) << lie.name;
        EXPECT_EQ(o.error->code, lie.code) << lie.name << ": " << o.error->report;
        EXPECT_EQ(o.error->httpStatus, lie.status) << lie.name;
        // The request timeout of 1.5 seconds plus one second for a busy machine. PumpUntil itself
        // may go on for 6 seconds, so a late answer fails here and not as a missing error.
        EXPECT_LT(stats.elapsed, 2500ms) << lie.name;
        EXPECT_LT(stats.longestPump, 20ms) << lie.name;
        // Reports are meant to be shown or logged, so they must not contain the id that logs the
        // player in.
        EXPECT_EQ(o.error->report.find("secret-id"), std::string::npos) << lie.name;
    }
    // Flooding servers must not have been read into memory.
    EXPECT_LT(PeakMemoryKb() - memoryBefore, 32 * 1024) << "kB more at peak";
}

TEST(ClientFaults, ADeadServerIsAnErrorNotAWait) {
    engine::LeaderboardSettings settings;
    settings.endpoint = "http://127.0.0.1:" + std::to_string(LyingServer::DeadPort());
    // The default timeouts apply here; a refused connection has to be reported at once and not
    // after waiting one out.
    auto client = engine::MakeHttpLeaderboard(settings);
    Outcome o;
    Login(*client, o, "dead", true);
    const PumpStats stats = PumpUntil(*client, [&] { return o.done(); }, 6s);
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->code, "no_answer");
    EXPECT_LT(stats.elapsed, 2s);
}

TEST(ClientFaults, EndpointsOtherThanHttpAreRefusedWithoutConnecting) {
    for (const char* endpoint : {"ftp://127.0.0.1:21", "file:///etc/passwd", "127.0.0.1:8765", "http://user@host:1",
                                 "http://", "http://host/a?b=c"}) {
        engine::LeaderboardSettings settings;
        settings.endpoint = endpoint;
        auto client = engine::MakeHttpLeaderboard(settings);
        Outcome o;
        Login(*client, o, "x", true);
        PumpUntil(*client, [&] { return o.done(); }, 2s);
        ASSERT_TRUE(o.error) << endpoint;
        EXPECT_EQ(o.error->code, "no_answer") << endpoint;
        // The code is the same no_answer that a dead server gives, so only the word endpoint in
        // the report tells a bad setting from a network failure.
        EXPECT_NE(o.error->report.find("endpoint"), std::string::npos) << o.error->report;
    }
}

TEST(ClientFaults, LeavingDuringARequestDoesNotWaitForTheServer) {
    LyingServer server([](LyingServer::Connection& c) { c.ReadRequest(); Idle(c); });
    engine::LeaderboardSettings settings;
    settings.endpoint = server.url();
    settings.requestTimeout = 30s;  // far longer than the test may take
    // The wait that follows matters: until the server has seen a connection, destroying the client
    // would not be interrupting a request.
    auto client = engine::MakeHttpLeaderboard(settings);
    Outcome o;
    Login(*client, o, "leaving", true);
    while (server.connections() == 0) std::this_thread::sleep_for(5ms);
    const auto start = std::chrono::steady_clock::now();
    client.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    // A request cut off by destruction runs neither callback, since whatever they refer to may be
    // going away as well.
    EXPECT_FALSE(o.done());
}

}  // namespace
}  // namespace bolubo::leaderboard::test
