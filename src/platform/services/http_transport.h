#pragma once
// The leaderboard client's exchange with the service, and the shared module that carries the
// HTTP(S) stack. The module is loaded when the leaderboard is first used, so a player who never
// opens the board never maps the TLS and compression libraries.
#include <memory>
#include <string>
#include <vector>

#include "platform/leaderboard.h"

namespace engine {

class LeaderboardTransport {
public:
    virtual ~LeaderboardTransport() = default;
    virtual LeaderboardWireResponse Exchange(const LeaderboardWireRequest& request) = 0;
    // From another thread: ends the exchange in progress as soon as possible.
    virtual void Abort() {}
    virtual std::string BasePath() const { return {}; }
};

// What the module exports: an HTTP transport to "http[s]://host[:port]", never null.
using MakeHttpTransportFunction = LeaderboardTransport* (*)(const LeaderboardSettings& settings, const std::string& schemeHostPort);
inline constexpr const char* kHttpModuleEntry = "bolubo_make_http_transport";

struct HttpModule {
    MakeHttpTransportFunction make = nullptr;
    std::string failure;  // when make is null: every path tried and why it did not load
};

// Where the module is looked for: beside the installed game, then where this build made it.
std::vector<std::string> HttpModulePaths();
// The first of paths that loads; a loaded module stays loaded for the process.
HttpModule LoadHttpModule(const std::vector<std::string>& paths);

// The HTTP client, with the module looked for in modulePaths.
std::unique_ptr<LeaderboardService> MakeHttpLeaderboardFrom(const LeaderboardSettings& settings, std::vector<std::string> modulePaths);

}  // namespace engine
