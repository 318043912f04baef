#pragma once
// A replay check that takes every replay, with a digest of its own for each upload, for tests
// about what the service and the game do around the check rather than the check itself.
#include <atomic>
#include <functional>
#include <string>

#include "replay_verdict.h"

namespace test_support {

inline std::function<bolubo::leaderboard::ReplayVerdict(const std::string&, int64_t)> AcceptingVerifier() {
    return [](const std::string&, int64_t) {
        static std::atomic<int> uploads{0};
        bolubo::leaderboard::ReplayVerdict v;
        v.accepted = true;
        v.digest = "upload-" + std::to_string(++uploads);
        return v;
    };
}

}  // namespace test_support
