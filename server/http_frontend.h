#pragma once
// Puts the request handler on a socket: an event-driven HTTP/1.1 server (Boost.Beast on Asio)
// made to face the open internet. A few event loops serve every connection; complete requests
// go to a pool of workers. Every request has a deadline from its first byte, every idle
// keep-alive connection another; headers and bodies are capped while they arrive (chunked
// bodies too); each address may hold only so many connections; ambiguous framing is refused.
// Every answer, including the server's own refusals, is a JSON error or result.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "leaderboard_service.h"

namespace bolubo::leaderboard {

struct FrontendOptions {
    int threads = 64;     // workers running requests; a request waiting on the database holds one
    int ioThreads = 0;    // event loops; 0: up to 4, one per core
    size_t maxBodyBytes = 4096;
    size_t maxReplayBodyBytes = 4u << 20;  // a statistics update with the replay of its round
    size_t maxHeaderBytes = 8192;  // request line and headers together
    size_t maxHeaders = 64;
    double requestSeconds = 10;    // from a request's first byte to its last
    double keepAliveSeconds = 5;   // a connection may wait this long for its next request
    double writeSeconds = 5;
    int keepAliveRequests = 1000;
    int maxConnections = 4096;
    int maxConnectionsPerAddress = 32;  // trusted proxies are exempt
    std::vector<std::string> trustedProxies;  // peers whose X-Forwarded-For names the client
    std::vector<std::string> allowedOrigins;  // web origins whose pages may call the service
    double refusalLogSeconds = 10;
    std::function<void(const std::string&)> log;  // refusal summaries; never request contents
};

class HttpFrontend {
public:
    HttpFrontend(Service& service, FrontendOptions options);
    ~HttpFrontend();
    HttpFrontend(const HttpFrontend&) = delete;
    HttpFrontend& operator=(const HttpFrontend&) = delete;

    // Binds the address; port 0 picks a free one. Returns the bound port; throws when it fails.
    int Bind(const std::string& host, int port);
    // Serves until Stop(); false if serving failed. Requests in progress finish first.
    bool Serve();
    // From any thread: stops serving; Serve() returns.
    void Stop();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// "HOST:PORT" or "[IPv6]:PORT"; false when it is not one.
bool ParseListenAddress(const std::string& text, std::string& host, int& port);

}  // namespace bolubo::leaderboard
