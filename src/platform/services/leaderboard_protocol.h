#pragma once
// The leaderboard service's wire format on the client side: how a request is written and how an
// answer is checked. Nothing the server sends is trusted: a wrong shape is an error reply.
#include <optional>
#include <string>

#include "platform/leaderboard.h"

namespace engine::leaderboard_protocol {

// Whether the request goes with the session ticket: all but a login and a save being received
// (whose code is its own credential, so a device without an account can take a save).
bool NeedsSession(LeaderboardRequest::Kind kind);

// The HTTP request for a leaderboard request; ticket is the session from the last login.
LeaderboardWireRequest Encode(const LeaderboardRequest& request, const std::string& titleId,
                              const std::string& basePath, const std::string& ticket);

struct Decoded {
    LeaderboardReply reply;
    std::optional<std::string> ticket;  // a login's new session ticket
};
// The reply for an answer (or for no answer, status 0).
Decoded Decode(const LeaderboardRequest& request, const LeaderboardWireResponse& response);

// An error reply without asking the service (not logged in, bad endpoint).
LeaderboardReply ClientError(uint64_t id, std::string code, std::string report);

}  // namespace engine::leaderboard_protocol
