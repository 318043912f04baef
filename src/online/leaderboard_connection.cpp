/*
 * Keeps one process-wide record of the connection and answers each request from it: a service
 * given to Use() wins, otherwise the cached client is returned as long as its endpoint and title
 * id still equal the settings.
 */
#include "online/leaderboard_connection.h"

#include <memory>
#include <string>

#include "rules/game_data.h"

namespace bolubo {
namespace {

struct Connection {
    std::unique_ptr<engine::LeaderboardService> client;
    std::string endpoint;
    std::string titleId;
    engine::LeaderboardService* chosen = nullptr;  // from Use()
};

Connection& State() {
    static Connection connection;
    return connection;
}

}  // namespace

engine::LeaderboardService& LeaderboardConnection::Service() {
    Connection& c = State();
    if (c.chosen) return *c.chosen;
    const DeploymentSettings& settings = GameData::Settings();
    // Either string changing is enough to rebuild the client; a reference returned by an earlier
    // call is dead after that.
    if (!c.client || c.endpoint != settings.leaderboardEndpoint || c.titleId != settings.leaderboardTitleId) {
        engine::LeaderboardSettings client;
        client.endpoint = settings.leaderboardEndpoint;
        client.titleId = settings.leaderboardTitleId;
        c.client.reset();  // the old one's pending callbacks go with it
        c.client = engine::MakeHttpLeaderboard(client);
        c.endpoint = settings.leaderboardEndpoint;
        c.titleId = settings.leaderboardTitleId;
    }
    return *c.client;
}

// The cached client stays in place, so passing null later resumes it with its session.
void LeaderboardConnection::Use(engine::LeaderboardService* service) { State().chosen = service; }

void LeaderboardConnection::ResetStatics() {
    Connection& c = State();
    c.chosen = nullptr;
    c.client.reset();
    c.endpoint.clear();
    c.titleId.clear();
}

}  // namespace bolubo
