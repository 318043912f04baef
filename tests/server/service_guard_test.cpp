// What protects the service and its players beyond the wire format: the rate limit, storage
// failures, and secrets that are never stored or logged in the clear.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "server/service_fixture.h"

namespace bolubo::leaderboard::test {
namespace {

TEST(RateLimit, AnswersTooManyRequestsPerAddressUntilTheBucketRefills) {
    ServiceFixture f(Backend::Sqlite);
    ServiceConfig config;
    config.rateLimitPerSecond = 2;
    config.rateLimitBurst = 3;
    ASSERT_TRUE(f.Start(config));
    auto login = [&](const std::string& address) {
        return f.Raw("/v1/login", R"({"titleId":"BOLUBO","customId":"rl","createAccount":true})", {}, address);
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
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(limiter.Allow("a" + std::to_string(i)));
    EXPECT_FALSE(limiter.Allow("a999"));  // the newest addresses are still counted
}

// A store whose every operation fails, as an unreachable database does.
class BrokenStore : public Store {
public:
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
    std::vector<BoardRow> FetchBoard(const std::string&, int64_t, int) override { Fail(); }
};

TEST(StorageFailure, AnswersServiceUnavailableAndLogsNoSecret) {
    BrokenStore store;
    ManualClock clock;
    std::vector<std::string> logged;
    ServiceConfig config = ServiceFixture::Quiet();
    config.logError = [&](const std::string& line) { logged.push_back(line); };
    Service service(store, config, clock);
    const std::string customId = "secret-custom-id-4711";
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

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Secrets, TicketsAndCustomIdsAreStoredOnlyAsDigests) {
    ServiceFixture f(Backend::Sqlite);
    ASSERT_TRUE(f.Start());
    const std::string customId = "plain-custom-id-0123456789abcdef";
    const Account a = f.Login(customId);
    f.SetName(a, "Visible");
    f.service.reset();
    f.store.reset();  // closing the last connection folds the WAL into the file
    const std::string bytes = ReadAll(f.db.spec()) + ReadAll(f.db.spec() + "-wal");
    EXPECT_NE(bytes.find("Visible"), std::string::npos);  // the database is the one written
    EXPECT_EQ(bytes.find(customId), std::string::npos);
    EXPECT_EQ(bytes.find(a.ticket), std::string::npos);
}

}  // namespace
}  // namespace bolubo::leaderboard::test
