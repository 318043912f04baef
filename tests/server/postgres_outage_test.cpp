// PostgreSQL that stops answering mid-connection: requests fail in their deadline instead of
// hanging, the log says why (and never the password), and the connections come back in the
// background once the server answers again, before any request asks for them.
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <regex>
#include <thread>

#include "server/scratch_database.h"
#include "server/stalling_proxy.h"
#include "server/service_fixture.h"
#include "support/promised_skip.h"

namespace bolubo::leaderboard::test {
namespace {

using namespace std::chrono_literals;

class Log {
public:
    void Add(const std::string& line) {
        std::lock_guard lock(mutex_);
        text_ += line + "\n";
    }
    std::string Text() const {
        std::lock_guard lock(mutex_);
        return text_;
    }

private:
    mutable std::mutex mutex_;
    std::string text_;
};

TEST(PostgresOutage, AStalledServerFailsRequestsInTimeAndIsReconnectedInTheBackground) {
    ScratchDatabase db(Backend::Postgres);
    if (!db.available()) SKIP_OR_FAIL_IN_CI("no PostgreSQL test cluster here");
    std::smatch m;
    const std::string spec = db.spec();
    ASSERT_TRUE(std::regex_search(spec, m, std::regex("://[^:]+:([^@]+)@127\\.0\\.0\\.1:([0-9]+)/")));
    const std::string password = m[1];
    StallingProxy proxy("127.0.0.1", std::stoi(m[2]));
    ASSERT_GT(proxy.port(), 0);
    const std::string viaProxy = std::regex_replace(spec, std::regex("@127\\.0\\.0\\.1:[0-9]+/"),
                                                    "@127.0.0.1:" + std::to_string(proxy.port()) + "/");

    Log log;
    DatabaseOptions options;
    options.statementSeconds = 1;
    options.connectSeconds = 1;
    options.log = [&](const std::string& line) { log.Add(line); };
    auto store = OpenStore(viaProxy, 2, options);
    ManualClock clock;
    ServiceConfig config = ServiceFixture::Quiet();
    config.logError = [&](const std::string& line) { log.Add(line); };
    Service service(*store, config, clock);
    auto login = [&](const std::string& id) {
        HttpRequest r{"POST", "/v1/login", {{"Content-Type", "application/json"}},
                      R"({"titleId":"BOLUBO","customId":")" + id + R"(","createAccount":true})", "10.0.0.1"};
        return service.Handle(r);
    };
    ASSERT_EQ(login("outage-before-0001").status, 200);

    proxy.Stall(true);
    auto stalled = std::async(std::launch::async, [&] { return login("outage-during-0001"); });
    const bool answered = stalled.wait_for(5s) == std::future_status::ready;
    if (!answered) proxy.Stall(false);  // let the hung call end, then fail
    ASSERT_TRUE(answered) << "a request waited on a stalled database past its deadline";
    EXPECT_EQ(stalled.get().status, 503);
    // The other connection is stalled too; the next request finds it so.
    EXPECT_EQ(login("outage-during-0002").status, 503);

    proxy.Stall(false);
    proxy.DropConnections();  // what a restarted server leaves behind
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (log.Text().find("connections are back") == std::string::npos && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(50ms);
    const std::string text = log.Text();
    EXPECT_NE(text.find("connections are back"), std::string::npos) << text;
    EXPECT_NE(text.find("no answer within 1000 ms"), std::string::npos) << text;
    EXPECT_EQ(text.find(password), std::string::npos) << "the log holds the password";
    EXPECT_EQ(login("outage-after-00001").status, 200);
}

}  // namespace
}  // namespace bolubo::leaderboard::test
