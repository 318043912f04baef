#pragma once
// Which web pages may call the service from a browser: the origins named with --allow-origin.
// Their preflights are answered and their answers carry the allowing headers; any other origin
// gets no such header, so the browser keeps its page from reading the answer.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http_message.h"

namespace bolubo::leaderboard {

class CorsPolicy {
public:
    explicit CorsPolicy(std::vector<std::string> allowedOrigins = {});

    bool Allows(std::string_view origin) const;
    // The answer to a preflight (OPTIONS with Origin and Access-Control-Request-Method) from an
    // allowed origin; nothing for any other request, which then goes its ordinary way.
    std::optional<HttpResponse> Preflight(const HttpRequest& request) const;
    // Adds the allowing headers to an answer for an allowed origin.
    void Decorate(const HttpRequest& request, HttpResponse& response) const;

private:
    std::vector<std::string> origins_;
};

}  // namespace bolubo::leaderboard
