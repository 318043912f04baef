#pragma once
// What the replay verifier says of an uploaded round.
#include <cstdint>
#include <string>

namespace bolubo::leaderboard {

struct ReplayVerdict {
    bool accepted = false;
    std::string digest;  // accepted: the replay's SHA-256, which no second upload may use
    // Refused: the answer's status and error code ("score_mismatch", ...), and for 503 the
    // seconds after which to try again.
    int status = 0;
    std::string code;
    std::string message;
    int retryAfterSeconds = 0;
};

}  // namespace bolubo::leaderboard
