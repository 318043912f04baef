// What protects the service and its players beyond the wire format: the rate limit, storage
// failures, and secrets that are never stored or logged in the clear.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "secure_random.h"
#include "server/service_fixture.h"

namespace bolubo::leaderboard::test {
namespace {

// The clock stands still unless advanced, so the counts are exact: a burst of three passes and the
// fourth login is refused. Half a second at two per second gives back one token, which lets one
// more login through and refuses the next.
TEST(RateLimit, AnswersTooManyRequestsPerAddressUntilTheBucketRefills) {
    ServiceFixture f(Backend::Sqlite);
    ServiceConfig config;
    config.rateLimitPerSecond = 2;
    config.rateLimitBurst = 3;
    ASSERT_TRUE(f.Start(config));
    auto login = [&](const std::string& address) {
        return f.Raw("/v1/login", R"({"titleId":"BOLUBO","customId":"rate-limited-000001","createAccount":true})", {}, address);
    };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(login("10.1.1.1").status, 200);
    const HttpResponse limited = login("10.1.1.1");
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(ServiceFixture::Code(limited), "rate_limited");
    EXPECT_EQ(limited.headers, (std::vector<std::pair<std::string, std::string>>{{"Retry-After", "1"}}));
    EXPECT_EQ(login("10.1.1.2").status, 429);  // the same /24 network shares the bucket
    EXPECT_EQ(login("10.1.2.1").status, 200);  // another network has its own
    f.clock.Advance(0.5);
    EXPECT_EQ(login("10.1.1.1").status, 200);
    EXPECT_EQ(login("10.1.1.1").status, 429);
}

TEST(RateLimit, ForgetsIdleAddressesInsteadOfGrowingWithoutBound) {
    ManualClock clock;
    RateLimiter limiter(clock, 1, 1, 100);
    // Every key is new and brings its own burst of one, so all 1,000 pass although the table holds
    // 100 at most. The last key has then spent its token, and with the clock standing still it
    // must be refused.
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(limiter.Allow("a" + std::to_string(i)));
    EXPECT_FALSE(limiter.Allow("a999"));  // the newest addresses are still counted
    EXPECT_LE(limiter.tracked(), 100u);
}

// Guessing logins from many addresses of one network is one client guessing.
TEST(RateLimit, CountsANetworkAsOneClient) {
    ServiceFixture f(Backend::Sqlite);
    ServiceConfig config;
    ASSERT_TRUE(f.Start(config));
    int limited = 0;
    // The 250 addresses send 40 requests each, all from one /24 network. Time does not pass, so
    // what gets through is a single burst; the bound below leaves room for at most 100 requests
    // that were not refused.
    for (int i = 0; i < 10'000; ++i) {
        const std::string address = "127.0.0." + std::to_string(1 + i % 250);
        const std::string body = R"({"titleId":"BOLUBO","customId":"guess-)" + std::to_string(i) + R"(","createAccount":false})";
        // Only 429 is counted: a guess that gets past the limiter is answered for its unknown id
        // instead, with another status.
        limited += f.Raw("/v1/login", body, {}, address).status == 429;
    }
    EXPECT_GE(limited, 9'900);
    struct Case {
        const char* a;
        const char* b;
        bool shared;
    };
    // A /56 ends after the first two hex digits of the fourth group: ab00 and abff share the ab
    // and so the bucket, while ac00 does not.
    const Case cases[] = {
        {"10.9.8.1", "10.9.8.254", true},
        {"10.9.8.1", "10.9.9.1", false},
        {"::ffff:10.9.8.7", "10.9.8.1", true},  // IPv4-mapped IPv6 is IPv4
        {"2001:db8:0:ab00::1", "2001:db8:0:abff:ffff::9", true},  // one /56
        {"2001:db8:0:ab00::1", "2001:db8:0:ac00::1", false},
    };
    for (const Case& c : cases) {
        ManualClock clock;
        // A new limiter with a burst of one for each pair: the first address spends the token, so
        // the second is refused exactly when both use the same bucket.
        RateLimiter limiter(clock, 1, 1);
        EXPECT_TRUE(limiter.Allow(c.a));
        EXPECT_EQ(limiter.Allow(c.b), !c.shared) << c.a << " / " << c.b;
    }
}

// A flood of new networks pushes out the quietest buckets, never the one still being refused.
TEST(RateLimit, AFullTableDropsTheOldestBucketsNotEveryone) {
    ManualClock clock;
    // One token per second, a burst of two and room for 1,000 buckets. The two calls that follow
    // use up the burst, and since the clock is never advanced, this address has to stay refused
    // for the whole test.
    RateLimiter limiter(clock, 1, 2, 1000);
    EXPECT_TRUE(limiter.Allow("192.0.2.1"));
    EXPECT_TRUE(limiter.Allow("192.0.2.1"));
    for (int i = 0; i < 5000; ++i) {
        // The two middle numbers give each i a /24 network of its own: 300 becomes 10.1.44.1.
        limiter.Allow("10." + std::to_string(i / 256) + "." + std::to_string(i % 256) + ".1");
        // Asking again after every 100 newcomers keeps this bucket among the recently used ones in
        // a table of 1,000. Were it dropped, the address would come back with a full burst and be
        // allowed.
        if (i % 100 == 0) {
            EXPECT_FALSE(limiter.Allow("192.0.2.1")) << "after " << i << " other networks";
        }
    }
    EXPECT_LE(limiter.tracked(), 1000u);
}

// A store whose every operation fails, as an unreachable database does.
class BrokenStore : public Store {
public:
    // Marked noreturn so that the overrides below can consist of this call alone, although most of
    // them have a result to return.
    [[noreturn]] static void Fail() { throw StoreError("database unreachable"); }
    std::optional<PlayerLogin> Login(const std::string&, bool, const std::function<std::string()>&, int64_t,
                                     const SessionGrant&) override {
        Fail();
    }
    void AddSession(const std::string&, const std::string&, int64_t) override { Fail(); }
    std::optional<SessionRecord> FindSession(const std::string&) override { Fail(); }
    int RemoveExpiredSessions(int64_t, int) override { Fail(); }
    bool SetDisplayName(const std::string&, const std::string&, const std::string&) override { Fail(); }
    std::vector<int64_t> UpdateStatistics(const std::string&, const std::vector<StatisticUpdate>&) override { Fail(); }
    std::optional<std::vector<int64_t>> UpdateVerifiedStatistics(const std::string&, const std::vector<StatisticUpdate>&,
                                                                 const std::string&) override {
        Fail();
    }
    std::vector<BoardRow> FetchBoard(const std::string&, int64_t, int) override { Fail(); }
    std::optional<BoardRow> FindBoardRow(const std::string&, const std::string&) override { Fail(); }
};

// Sends logins and board requests to a store that throws, and checks both the answer and the log.
// The exception has to become a 503 with its own error code, and neither the custom id nor the
// ticket may turn up in a logged line.
TEST(StorageFailure, AnswersServiceUnavailableAndLogsNoSecret) {
    BrokenStore store;
    ManualClock clock;
    // Declared before the service, whose error callback writes into it, so it is still there when
    // the service is destroyed.
    std::vector<std::string> logged;
    ServiceConfig config = ServiceFixture::Quiet();
    config.logError = [&](const std::string& line) { logged.push_back(line); };
    Service service(store, config, clock);
    const std::string customId = "secret-custom-id-4711";
    // As long as a real ticket, so the board request gets past the ticket's format and fails in
    // the store, as intended.
    const std::string ticket(64, 'a');
    HttpRequest login{"POST", "/v1/login", {{"Content-Type", "application/json"}},
                      R"({"titleId":"BOLUBO","customId":")" + customId + R"(","createAccount":true})", "10.0.0.1"};
    HttpRequest fetch{"POST", "/v1/leaderboard",
                      {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + ticket}},
                      R"({"titleId":"BOLUBO","statistic":"Score","start":0,"maxResults":10})", "10.0.0.1"};
    for (const HttpRequest& r : {login, fetch, login, fetch}) {
        const HttpResponse answer = service.Handle(r);
        EXPECT_EQ(answer.status, 503);
        EXPECT_EQ(ServiceFixture::Code(answer), "storage_unavailable");
    }
    // The first failure is written at once, the rest are counted until the interval ends.
    ASSERT_EQ(logged.size(), 1u);
    // Eleven seconds take the clock past the logging interval, so the flush writes the summary: of
    // four failures one was logged at once, which leaves the x3.
    clock.Advance(11);
    service.FlushLogs();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("database unreachable"), std::string::npos) << logged[0];
    EXPECT_NE(logged[1].find("storage failed x3"), std::string::npos) << logged[1];
    for (const std::string& line : logged) {
        EXPECT_EQ(line.find(customId), std::string::npos);
        EXPECT_EQ(line.find(ticket), std::string::npos);
    }
}

// A store that keeps fewer values than it was sent, as a faulty backend might.
class ForgetfulStore : public BrokenStore {
public:
    // Accepts any ticket as player P, with an expiry of 2^40 seconds that the test clock does not
    // come near. The request thus gets through to the update.
    std::optional<SessionRecord> FindSession(const std::string&) override { return SessionRecord{"P", 1LL << 40}; }
    // One value is sent and none comes back; the service has to notice the difference in length
    // instead of reading a missing element.
    std::vector<int64_t> UpdateStatistics(const std::string&, const std::vector<StatisticUpdate>&) override { return {}; }
};

TEST(StorageFailure, AnUpdateTheStoreDidNotConfirmIsNotReportedAsKept) {
    ForgetfulStore store;
    ManualClock clock;
    Service service(store, ServiceFixture::Quiet(), clock);
    HttpRequest update{"POST", "/v1/statistics",
                       {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + std::string(64, 'b')}},
                       R"({"titleId":"BOLUBO","statistics":[{"name":"Score","value":5}]})", "10.0.0.1"};
    const HttpResponse answer = service.Handle(update);
    EXPECT_EQ(answer.status, 503) << answer.body;
    // Besides the status, the body must not repeat the sent value as if it had been kept.
    EXPECT_EQ(answer.body.find("\"value\":5"), std::string::npos) << answer.body;
}

std::string ReadAll(const std::string& path) {
    // A file that does not exist reads as an empty string. The secrets test relies on this for the
    // -wal file, which SQLite normally deletes when the last connection closes.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Secrets, TicketsAndCustomIdsAreStoredOnlyAsDigests) {
    ServiceFixture f(Backend::Sqlite);
    ASSERT_TRUE(f.Start());
    const std::string customId = "plain-custom-id-0123456789abcdef";
    // Login puts a prefix in front of this text, but the whole id sent still contains it, so
    // searching the files for the plain part is enough.
    const Account a = f.Login(customId);
    f.SetName(a, "Visible");
    // The service refers to the store, so it has to go first.
    f.service.reset();
    f.store.reset();  // closing the last connection folds the WAL into the file
    // A log left behind is searched as well, since a secret there would be on disk just the same.
    const std::string bytes = ReadAll(f.db.spec()) + ReadAll(f.db.spec() + "-wal");
    EXPECT_NE(bytes.find("Visible"), std::string::npos);  // the database is the one written
    EXPECT_EQ(bytes.find(customId), std::string::npos);
    EXPECT_EQ(bytes.find(a.ticket), std::string::npos);
}

// The write-ahead log is folded back into the database as it grows, so a service that writes all
// day keeps a short log instead of filling the disk with it.
TEST(Storage, TheSqliteLogStaysShortUnderSteadyWrites) {
    ServiceFixture f(Backend::Sqlite);
    ASSERT_TRUE(f.Start());
    std::vector<std::thread> writers;
    for (int t = 0; t < 16; ++t) {
        writers.emplace_back([&, t] {
            const std::string player = "W" + std::to_string(t);
            // Calls the store directly to load the database without the cost of requests. The
            // player must exist before its updates, and each thread writes to a player of its own.
            f.store->Login(player, true, [player] { return player; }, 1, {player + "-ticket", 1LL << 40});
            // Rising values make each update a new best, so each one has something to write.
            for (int i = 1; i <= 400; ++i) f.store->UpdateStatistics(player, {{"Score", i}});
        });
    }
    for (std::thread& t : writers) t.join();
    // The word struct is needed here because a function of the same name hides the type.
    struct stat info {};
    ASSERT_EQ(stat((f.db.spec() + "-wal").c_str(), &info), 0);
    // The limit is 8 MiB. A log that gained a single 4,096-byte page per update and was never
    // folded back would reach about 26 MB, well above it.
    EXPECT_LT(info.st_size, 8L << 20) << "bytes in the log after 6,400 updates";
}

// A backlog of expired sessions goes in bounded bites, one per request, never in one long delete.
TEST(Storage, ExpiredSessionsAreRemovedInBoundedBatches) {
    ServiceFixture f(Backend::Sqlite);
    ASSERT_TRUE(f.Start());
    const Account owner = f.Login("session-owner");
    const int64_t now = f.clock.WallSeconds();
    std::vector<std::thread> adders;
    for (int t = 0; t < 25; ++t)
        adders.emplace_back([&, t] {
            // Each thread takes every 25th number, so thread 3 adds 3, 28, 53 and so on: 100 each,
            // 2,500 in all, with no id used twice. An expiry of now - 1 makes them expired from
            // the start.
            for (int i = t; i < 2500; i += 25) f.store->AddSession("old-" + std::to_string(i), owner.playerId, now - 1);
        });
    for (std::thread& t : adders) t.join();
    auto left = [&] {
        int n = 0;
        // FindSession also returns sessions past their expiry, so this counts the rows still
        // stored and not the usable tickets.
        for (int i = 0; i < 2500; ++i) n += f.store->FindSession("old-" + std::to_string(i)).has_value();
        return n;
    };
    f.clock.Advance(3600);  // past the interval between clean-ups
    // Each request removes up to 1,000 sessions: 2,500 become 1,500, then 500, then none. The
    // clock does not move between the three, so a backlog that remains is carried on with at the
    // next request, without waiting for another interval.
    EXPECT_EQ(f.Update(owner, 1).status, 200);
    EXPECT_EQ(left(), 1500);
    EXPECT_EQ(f.Update(owner, 2).status, 200);
    EXPECT_EQ(left(), 500);
    EXPECT_EQ(f.Update(owner, 3).status, 200);
    EXPECT_EQ(left(), 0);
    // The owner's session has not expired and must survive the clean-up. It is looked up by the
    // ticket's digest, the form in which the service stores it.
    EXPECT_TRUE(f.store->FindSession(Sha256Hex(owner.ticket)).has_value());
}

TEST(Secrets, TheDatabaseFilesAreReadableByTheirOwnerOnly) {
    ServiceFixture f(Backend::Sqlite);
    ASSERT_TRUE(f.Start());
    f.SetName(f.Login("file-mode"), "Private");
    // Checked while the store is open, because the -wal and -shm files exist only as long as the
    // database is in use.
    for (const std::string& path : {f.db.spec(), f.db.spec() + "-wal", f.db.spec() + "-shm"}) {
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
        // The mask drops the file type bits that st_mode also carries, leaving the permissions to
        // compare.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
    }
}

}  // namespace
}  // namespace bolubo::leaderboard::test
