#pragma once
// The leaderboard service the score screen talks to: an HTTP client for the endpoint and title
// id of the deployment settings, made on first use and made anew when the settings name another
// service. The client keeps its session between visits of the screen.
#include "platform/leaderboard.h"

namespace bolubo {

class LeaderboardConnection {
public:
    // The service to use; never null.
    static engine::LeaderboardService& Service();
    // Uses the given service instead of the settings' client (tests, tools); null goes back.
    // The caller keeps it alive while it is in use.
    static void Use(engine::LeaderboardService* service);
    // Drops the client and any service given to Use() (tests, a fresh run).
    static void ResetStatics();
};

}  // namespace bolubo
