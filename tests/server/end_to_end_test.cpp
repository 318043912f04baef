// The real executable over loopback, started with the flags ./play uses: the game's client
// against it, the library-level refusals, a clean stop, and what survives a kill.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <nlohmann/json.hpp>

#include "server/client_support.h"
#include "server/scratch_database.h"
#include "server/service_process.h"
#include "support/promised_skip.h"

namespace bolubo::leaderboard::test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Runs the service as a separate process on a scratch database and talks to it over loopback, once
// per storage backend. Flags() supplies the common command line, a test may add its own flags, and
// requests then go to the port the process reports. The database belongs to the fixture while the
// processes are locals of the test body, so a test can end one process and start a second on the
// same data. Two tests show persistence that way. The bad-flags test stands outside the fixture
// because its processes must never come up.
class EndToEnd : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        // Checked in SetUp because googletest does not run the test body once SetUp has skipped or
        // failed fatally, so no process is started on a database that is not there.
        if (!db.available()) SKIP_OR_FAIL_IN_CI("no PostgreSQL test cluster here");
    }
    // Port 0 lets the system pick a free port, so tests running side by side do not collide; the
    // port must therefore be read back from the ServiceProcess. Extra flags go after the common
    // ones.
    std::vector<std::string> Flags(std::vector<std::string> extra = {}) const {
        std::vector<std::string> flags{"--listen", "127.0.0.1:0", "--db", db.spec(), "--db-connections", "4"};
        flags.insert(flags.end(), extra.begin(), extra.end());
        return flags;
    }
    ScratchDatabase db{GetParam()};
};

// All four requests are queued before the first pump, and the wait is only for the last one. The
// assertions on login, name and update therefore rely on answers being delivered in the order the
// requests were sent.
TEST_P(EndToEnd, TheGameClientPlaysAVisitAndTheNextOne) {
    std::string playerId;
    {
        ServiceProcess service(Flags());
        ASSERT_TRUE(service.running()) << service.output();
        engine::LeaderboardSettings settings;
        settings.endpoint = service.url();
        auto client = engine::MakeHttpLeaderboard(settings);
        Outcome login, name, update, fetch;
        Login(*client, login, "e2e0123456789abcdefghijklmnopqrs", true);
        client->SetDisplayName("Player One", [&](const std::string& n) { name.displayName = n; }, name.Failed());
        client->UpdateStatistics({{"Score", 77777}}, [&] { update.updated = true; }, update.Failed());
        client->FetchLeaderboard("Score", 0, 100, [&](const auto& e) { fetch.entries = e; }, fetch.Failed());
        PumpUntil(*client, [&] { return fetch.done(); }, 10s);
        ASSERT_TRUE(login.login) << (login.error ? login.error->report : "no answer");
        EXPECT_TRUE(login.login->newlyCreated);
        EXPECT_EQ(name.displayName, "Player One");
        EXPECT_TRUE(update.updated);
        ASSERT_TRUE(fetch.entries);
        ASSERT_EQ(fetch.entries->size(), 1u);
        EXPECT_EQ(fetch.entries->front().value, 77777);
        playerId = login.login->playerId;
        // The client goes first, so the stop is measured with no game client left. Exit code 0
        // tells an orderly stop from a death by signal, which Stop reports as 128 plus the signal
        // number.
        client.reset();
        EXPECT_EQ(service.Stop(SIGTERM), 0);
    }
    // Restarted on the same database: the account and its score are still there.
    ServiceProcess service(Flags());
    ASSERT_TRUE(service.running()) << service.output();
    engine::LeaderboardSettings settings;
    settings.endpoint = service.url();
    auto client = engine::MakeHttpLeaderboard(settings);
    Outcome login, fetch;
    // With createAccount false the login can only succeed if the first process left the account in
    // the database; an empty database would give an error instead of a new player.
    Login(*client, login, "e2e0123456789abcdefghijklmnopqrs", false);
    client->FetchLeaderboard("Score", 0, 100, [&](const auto& e) { fetch.entries = e; }, fetch.Failed());
    PumpUntil(*client, [&] { return fetch.done(); }, 10s);
    ASSERT_TRUE(login.login);
    EXPECT_FALSE(login.login->newlyCreated);
    EXPECT_EQ(login.login->playerId, playerId);
    ASSERT_TRUE(fetch.entries);
    ASSERT_EQ(fetch.entries->size(), 1u);
    EXPECT_EQ(fetch.entries->front().displayName, "Player One");
}

TEST_P(EndToEnd, RefusalsOverTheWireAreJson) {
    // The service is given a title of its own, so a login naming BOLUBO is refused with 403 while
    // the last login, naming E2E, is accepted.
    ServiceProcess service(Flags({"--title-id", "E2E"}));
    ASSERT_TRUE(service.running()) << service.output();
    httplib::Client http("127.0.0.1", service.port());
    http.set_read_timeout(5, 0);
    struct Case {
        std::string method, path, body;
        int status;
        const char* code;
    };
    // Each case must be stopped by a different check. The first body is 100,000 opening braces,
    // which is also malformed JSON, so 413 instead of 400 shows that size is judged before the
    // body is parsed.
    const Case cases[] = {
        {"POST", "/v1/login", std::string(100'000, '{'), 413, "body_too_large"},
        {"POST", "/v1/login", R"({"titleId":"BOLUBO","customId":"x","createAccount":true})", 403, "wrong_title"},
        {"POST", "/v1/login", "{oops", 400, "malformed_json"},
        {"GET", "/v1/leaderboard", "", 405, "method_not_allowed"},
        {"POST", "/admin", "{}", 404, "not_found"},
        {"POST", "/v1/statistics", R"({"titleId":"E2E","statistics":[]})", 401, "missing_ticket"},
    };
    for (const Case& c : cases) {
        httplib::Request req;
        req.method = c.method;
        req.path = c.path;
        req.body = c.body;
        req.headers.emplace("Content-Type", "application/json");
        const httplib::Result r = http.send(req);
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->status, c.status) << c.method << " " << c.path;
        // Parsing with exceptions off turns a body that is not JSON into a discarded value, so the
        // assertion below can print it instead of the test ending in a throw.
        const json body = json::parse(r->body, nullptr, false);
        ASSERT_FALSE(body.is_discarded()) << r->body;
        EXPECT_EQ(body["error"]["code"], c.code) << c.method << " " << c.path;
        EXPECT_EQ(r->get_header_value("Content-Type"), "application/json");
    }
    const httplib::Result good = http.Post("/v1/login", R"({"titleId":"E2E","customId":"end-to-end-title-01","createAccount":true})",
                                           "application/json");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->status, 200);
    EXPECT_EQ(service.Stop(SIGINT), 0);
}

TEST_P(EndToEnd, AcknowledgedUpdatesSurviveAKill) {
    // The updates below are sent as fast as the loop runs, so rate limiting must not answer any of
    // them with 429.
    ServiceProcess service(Flags({"--rate-limit", "0"}));
    ASSERT_TRUE(service.running()) << service.output();
    httplib::Client http("127.0.0.1", service.port());
    const auto login = http.Post("/v1/login", R"({"titleId":"BOLUBO","customId":"end-to-end-kill-001","createAccount":true})",
                                 "application/json");
    ASSERT_TRUE(login);
    const std::string ticket = json::parse(login->body)["sessionTicket"];
    const httplib::Headers auth{{"Authorization", "Bearer " + ticket}};
    int acknowledged = 0;
    for (int value = 1; value <= 40; ++value) {
        const auto r = http.Post("/v1/statistics", auth,
                                 R"({"titleId":"BOLUBO","statistics":[{"name":"Score","value":)" + std::to_string(value) + "}]}",
                                 "application/json");
        // Holds the last value answered with 200. Scores rise from 1 to 40, so after the loop it
        // is also the highest score the service has promised to keep.
        if (r && r->status == 200) acknowledged = value;
    }
    ASSERT_EQ(acknowledged, 40);
    // SIGKILL cannot be caught, so the process gets no chance to write anything on its way out:
    // 128 + 9 = 137. What the next process finds was stored before the kill.
    EXPECT_EQ(service.Stop(SIGKILL), 128 + SIGKILL);

    ServiceProcess again(Flags());
    ASSERT_TRUE(again.running()) << again.output();
    httplib::Client second("127.0.0.1", again.port());
    const auto relogin = second.Post("/v1/login", R"({"titleId":"BOLUBO","customId":"end-to-end-kill-001","createAccount":false})",
                                     "application/json");
    ASSERT_TRUE(relogin);
    ASSERT_EQ(relogin->status, 200);
    const std::string fresh = json::parse(relogin->body)["sessionTicket"];
    const auto board = second.Post("/v1/leaderboard", {{"Authorization", "Bearer " + fresh}},
                                   R"({"titleId":"BOLUBO","statistic":"Score","start":0,"maxResults":10})",
                                   "application/json");
    ASSERT_TRUE(board);
    // The scratch database has a single player, so entry 0 is that player and must show 40, the
    // last acknowledged score.
    EXPECT_EQ(json::parse(board->body)["entries"][0]["value"], acknowledged);
}

TEST(EndToEndFlags, BadFlagsStopTheServiceWithAMessage) {
    // In turn: an address without a port, a port above 65535, zero threads, and a database file in
    // a directory that does not exist.
    for (const std::vector<std::string>& flags :
         {std::vector<std::string>{"--listen", "nowhere"}, {"--listen", "127.0.0.1:99999"}, {"--threads", "0"},
          {"--db", "/nonexistent-dir/x/leaderboard.sqlite", "--listen", "127.0.0.1:0"}}) {
        ServiceProcess service(flags);
        EXPECT_FALSE(service.running());
        // The check on running() has to come first, because a process that was still up would also
        // give a nonzero code here, 137 from the kill.
        EXPECT_NE(service.Stop(SIGKILL), 0);
    }
}

// The backend's name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Backends, EndToEnd, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return std::string(BackendName(info.param)); });

}  // namespace
}  // namespace bolubo::leaderboard::test
