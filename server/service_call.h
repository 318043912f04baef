#pragma once
// What a route's handler is given, and the answers every route writes the same way.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "http_message.h"
#include "leaderboard_service.h"

namespace bolubo::leaderboard {

struct Service::Call {
    const nlohmann::json& body;
    std::string playerId;  // empty for login
    bool atOnce = false;   // answer from memory or throw NeedsStore
    const HttpRequest& request;
};

inline std::string Dump(const nlohmann::json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

inline HttpResponse Reply(const nlohmann::json& body) { return {200, Dump(body), {}, {}}; }

inline HttpResponse Error(int status, std::string_view code, std::string_view message) {
    return {status, Dump({{"error", {{"code", code}, {"message", message}}}}), {}, std::string(code)};
}

}  // namespace bolubo::leaderboard
