#pragma once
// The service's view of one HTTP exchange, free of any HTTP library, so the request handler can
// be driven by the real server, by tests and by fuzzers alike.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bolubo::leaderboard {

struct HttpRequest {
    std::string method;  // "POST", "GET", ...
    std::string path;    // without the query
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string remoteAddress;  // the client (the peer, or what a trusted proxy saw), for the rate limit

    // The first header of that name, compared without case; empty when absent.
    std::string_view Header(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string body;  // JSON
    std::vector<std::pair<std::string, std::string>> headers;  // besides the content type
    std::string code;  // the error code of a refusal, for the refusal log; empty on success
};

}  // namespace bolubo::leaderboard
