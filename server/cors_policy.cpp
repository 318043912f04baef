/*
 * Marks answers for browsers according to the request's Origin header: Preflight makes a whole
 * answer itself, while Decorate adds headers to an answer made elsewhere. Both ask Allows first
 * and add nothing for an origin outside the list.
 */
#include "cors_policy.h"

#include <algorithm>

namespace bolubo::leaderboard {

CorsPolicy::CorsPolicy(std::vector<std::string> allowedOrigins) : origins_(std::move(allowedOrigins)) {}

// Origins compare exactly: scheme, host and port, as the browser sends them.
bool CorsPolicy::Allows(std::string_view origin) const {
    // The empty check keeps a request without an origin from matching, even if the list held an
    // empty entry.
    return !origin.empty() && std::find(origins_.begin(), origins_.end(), origin) != origins_.end();
}

std::optional<HttpResponse> CorsPolicy::Preflight(const HttpRequest& request) const {
    if (request.method != "OPTIONS" || request.Header("Access-Control-Request-Method").empty()) return std::nullopt;
    const std::string_view origin = request.Header("Origin");
    if (!Allows(origin)) return std::nullopt;
    HttpResponse r{204, {}, {}, {}};
    // The one matching origin is echoed back, so Vary tells caches that the answer differs by
    // origin.
    r.headers = {{"Access-Control-Allow-Origin", std::string(origin)},
                 {"Access-Control-Allow-Methods", "POST"},
                 {"Access-Control-Allow-Headers", "Authorization, Content-Type"},
                 {"Access-Control-Max-Age", "600"},
                 {"Vary", "Origin"}};
    return r;
}

void CorsPolicy::Decorate(const HttpRequest& request, HttpResponse& response) const {
    const std::string_view origin = request.Header("Origin");
    if (!Allows(origin)) return;
    response.headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
    // Without this header a page's script could not read these two from a cross-origin answer.
    response.headers.emplace_back("Access-Control-Expose-Headers", "Retry-After, WWW-Authenticate");
    response.headers.emplace_back("Vary", "Origin");
}

}  // namespace bolubo::leaderboard
