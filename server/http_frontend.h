#pragma once
// Puts the request handler on a socket: an HTTP/1.1 server with a thread pool, a body limit and
// timeouts. Every answer, including the server's own refusals, is a JSON error or result.
#include <memory>
#include <string>

#include "leaderboard_service.h"

namespace bolubo::leaderboard {

struct FrontendOptions {
    int threads = 64;        // concurrent connections served; keep-alive connections hold one each
    size_t maxBodyBytes = 4096;
    int readTimeoutSeconds = 5;
    int writeTimeoutSeconds = 5;
    int keepAliveSeconds = 5;
    int keepAliveRequests = 1000;
};

class HttpFrontend {
public:
    HttpFrontend(Service& service, FrontendOptions options);
    ~HttpFrontend();
    HttpFrontend(const HttpFrontend&) = delete;
    HttpFrontend& operator=(const HttpFrontend&) = delete;

    // Binds the address; port 0 picks a free one. Returns the bound port; throws when it fails.
    int Bind(const std::string& host, int port);
    // Serves until Stop(); false if serving failed.
    bool Serve();
    // From any thread: stops serving; Serve() returns.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// "HOST:PORT" or "[IPv6]:PORT"; false when it is not one.
bool ParseListenAddress(const std::string& text, std::string& host, int& port);

}  // namespace bolubo::leaderboard
