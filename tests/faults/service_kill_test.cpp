// The leaderboard service killed (SIGKILL) and restarted on the same database while clients keep
// sending score updates: every update it acknowledged is still there afterwards, on SQLite and on
// PostgreSQL. Each player's values only grow, so an acknowledged value is kept exactly when the
// stored best is at least that value.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "server/scratch_database.h"
#include "server/service_process.h"
#include "support/promised_skip.h"

namespace faults {
namespace {

using bolubo::leaderboard::test::Backend;
using bolubo::leaderboard::test::BackendName;
using bolubo::leaderboard::test::ScratchDatabase;
using bolubo::leaderboard::test::ServiceProcess;
using nlohmann::json;
using namespace std::chrono_literals;

// Eight clients with four players each make 32 players, which fits within the 100 entries the
// final board query asks for.
constexpr int kClients = 8;
constexpr int kPlayersPerClient = 4;
constexpr int kKills = 3;
constexpr int kAcksBetweenKills = 150;

// Each player belongs to one client thread while the load runs, so its fields need no lock. The
// test reads the values only after joining the threads.
struct Player {
    std::string customId;
    std::string ticket;
    std::string playerId;
    // Values start at 1, so the final check can use 0 for a player the board does not list.
    int64_t nextValue = 1;
    int64_t highestSent = 0;
    // In ascending order, because a client waits for one answer before it sends the next, higher
    // value; back() is therefore the highest.
    std::vector<int64_t> acknowledged;
};

// Shared by the client threads and the test thread, which times its kills by `acknowledged`.
struct Tally {
    std::atomic<int> sent{0};
    std::atomic<int> acknowledged{0};
    std::atomic<int> unanswered{0};  // no answer, or the service said it could not store
    std::atomic<int> broken{0};      // an answer that acknowledges less than was sent
};

// The timeouts bound how long a client can hang on a killed service before it looks at the port
// again.
std::unique_ptr<httplib::Client> Connect(int port) {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", port);
    c->set_keep_alive(true);
    c->set_connection_timeout(1, 0);
    c->set_read_timeout(5, 0);
    c->set_write_timeout(5, 0);
    return c;
}

// Called once per player, before the load starts. The ticket is not renewed after a restart, so
// the restarted service has to accept tickets issued by the one before it; a rejected ticket would
// count as broken.
bool LogIn(httplib::Client& c, Player& p) {
    const json body = {{"titleId", "BOLUBO"}, {"customId", p.customId}, {"createAccount", true}};
    const auto r = c.Post("/v1/login", body.dump(), "application/json");
    if (!r || r->status != 200) return false;
    const json answer = json::parse(r->body);
    p.ticket = answer["sessionTicket"];
    p.playerId = answer["playerId"];
    return true;
}

// One client: its own players in turn, each update one higher than the player's last.
void SendUpdates(std::vector<Player>& players, const std::atomic<int>& port, const std::atomic<bool>& stop, Tally& tally) {
    int connectedTo = port;
    auto client = Connect(connectedTo);
    for (size_t turn = 0; !stop; ++turn) {
        // A restarted service may listen on another port, and the old connection is bound to the
        // old one.
        if (port != connectedTo) {
            connectedTo = port;
            client = Connect(connectedTo);
        }
        Player& p = players[turn % players.size()];
        // The value is used up whether or not an answer comes. If 7 goes unanswered, the player's
        // next update is 8, and 7 is simply missing from `acknowledged`.
        const int64_t value = p.nextValue++;
        // Noted before sending, because an update without an answer may still have been stored.
        p.highestSent = value;
        const json body = {{"titleId", "BOLUBO"}, {"statistics", {{{"name", "Score"}, {"value", value}}}}};
        ++tally.sent;
        const auto r = client->Post("/v1/statistics", {{"Authorization", "Bearer " + p.ticket}}, body.dump(), "application/json");
        if (r && r->status == 200) {
            // Parsing without exceptions turns a malformed body into a discarded value, counted as
            // broken, where a throw would end the thread and the whole test program.
            const json answer = json::parse(r->body, nullptr, false);
            const bool keeps = !answer.is_discarded() && answer["statistics"][0]["value"].get<int64_t>() >= value;
            if (!keeps) ++tally.broken;
            p.acknowledged.push_back(value);
            ++tally.acknowledged;
        } else if (r && r->status != 503) {
            ++tally.broken;  // anything but success or "not stored, try again" is a fault here
        } else {
            ++tally.unanswered;
            // While the service is down, connections fail at once; the pause keeps the clients
            // from spinning.
            std::this_thread::sleep_for(2ms);
        }
    }
}

class ServiceKilledUnderLoad : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (!db.available()) SKIP_OR_FAIL_IN_CI("no PostgreSQL test cluster here (scripts/pg_test_server.sh start)");
    }
    // Port 0 lets the system pick a free port, so callers must read port() after each start. The
    // database spec stays the same, which is what carries the data across restarts.
    std::unique_ptr<ServiceProcess> Start() const {
        return std::make_unique<ServiceProcess>(std::vector<std::string>{
            "--listen", "127.0.0.1:0", "--db", db.spec(), "--rate-limit", "0", "--threads", "16", "--db-connections", "4"});
    }
    // Polls the count and gives up with false after the timeout, so a stalled load fails the test
    // instead of hanging it.
    static bool WaitFor(const std::atomic<int>& count, int target, std::chrono::seconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (count < target) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    ScratchDatabase db{GetParam()};
};

TEST_P(ServiceKilledUnderLoad, LosesNoUpdateItAcknowledged) {
    std::unique_ptr<ServiceProcess> service = Start();
    ASSERT_TRUE(service->running()) << service->output();
    std::vector<std::vector<Player>> players(kClients, std::vector<Player>(kPlayersPerClient));
    {
        auto c = Connect(service->port());
        for (int i = 0; i < kClients; ++i)
            for (int j = 0; j < kPlayersPerClient; ++j) {
                players[i][j].customId = "kill-load-player-" + std::to_string(i) + "-" + std::to_string(j);
                ASSERT_TRUE(LogIn(*c, players[i][j]));
            }
    }

    std::atomic<int> port{service->port()};
    std::atomic<bool> stop{false};
    Tally tally;
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&, i] { SendUpdates(players[i], port, stop, tally); });

    for (int kill = 1; kill <= kKills; ++kill) {
        // The targets are cumulative: the kills wait for 150, 300 and 450 acknowledged updates in
        // total. The clients are not paused, so the signal arrives under load.
        EXPECT_TRUE(WaitFor(tally.acknowledged, kill * kAcksBetweenKills, 30s)) << "the load stalled before kill " << kill;
        // A process ended by a signal is reported as 128 plus its number, here 128 + 9 = 137.
        EXPECT_EQ(service->Stop(SIGKILL), 128 + SIGKILL);
        service = Start();
        ASSERT_TRUE(service->running()) << "restart " << kill << ": " << service->output();
        // Clients compare this with their own port at the start of each turn and reconnect when it
        // differs.
        port = service->port();
    }
    // Reaching 600 needs the last restarted service to take updates as well, not just to start.
    EXPECT_TRUE(WaitFor(tally.acknowledged, (kKills + 1) * kAcksBetweenKills, 30s)) << "the load stalled after the last restart";
    stop = true;
    // After the joins nothing writes to the players or the tally, so the checks below can read
    // them without locking.
    for (std::thread& t : clients) t.join();

    // What the restarted service shows now, through its own board.
    auto reader = Connect(service->port());
    const json ask = {{"titleId", "BOLUBO"}, {"statistic", "Score"}, {"start", 0}, {"maxResults", 100}};
    const auto r = reader->Post("/v1/leaderboard", {{"Authorization", "Bearer " + players[0][0].ticket}}, ask.dump(),
                                "application/json");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    std::map<std::string, int64_t> stored;
    const json board = json::parse(r->body);
    for (const json& e : board["entries"]) stored[e["playerId"].get<std::string>()] = e["value"].get<int64_t>();

    int found = 0;
    for (const auto& group : players)
        for (const Player& p : group) {
            // With 1, 2 and 4 acknowledged, a stored 4 adds three to `found`; a stored 2 adds only
            // two and also fails the check against back().
            const int64_t kept = stored.count(p.playerId) ? stored[p.playerId] : 0;
            for (int64_t v : p.acknowledged) found += v <= kept ? 1 : 0;
            // The stored value may be above the last acknowledged one, since an unanswered update
            // can have been written, but not above the last one sent.
            EXPECT_LE(kept, p.highestSent) << "a value no one sent";
            if (!p.acknowledged.empty()) {
                EXPECT_GE(kept, p.acknowledged.back()) << p.customId << " lost an update";
            }
        }
    EXPECT_EQ(found, tally.acknowledged.load());
    EXPECT_EQ(tally.broken.load(), 0);
    // Without an unanswered update the kills would have interrupted nothing, and the other checks
    // would prove little.
    EXPECT_GT(tally.unanswered.load(), 0) << "the kills landed while updates were in flight";
    const std::string figures = std::string(BackendName(GetParam())) + ": " + std::to_string(kKills) + " kills, " +
                                std::to_string(tally.sent.load()) + " updates sent, " +
                                std::to_string(tally.acknowledged.load()) + " acknowledged, " + std::to_string(found) +
                                " found after the restarts, " + std::to_string(tally.unanswered.load()) +
                                " unanswered while the service was down";
    std::cout << "[fault] " << figures << "\n";
    RecordProperty("figures", figures);
}

INSTANTIATE_TEST_SUITE_P(Backends, ServiceKilledUnderLoad, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return std::string(BackendName(info.param)); });

}  // namespace
}  // namespace faults
