#pragma once
// Drives a leaderboard client the way a frame loop does: pump, then sleep a frame, until the
// callbacks have run. Records what arrived, on which thread, and the longest single pump.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/leaderboard.h"

namespace bolubo::leaderboard::test {

struct Outcome {
    std::optional<engine::LeaderboardError> error;
    std::optional<engine::LeaderboardLogin> login;
    std::optional<std::string> displayName;
    bool updated = false;
    std::optional<std::vector<engine::LeaderboardEntry>> entries;
    std::thread::id thread;
    bool done() const { return error || login || displayName || updated || entries; }

    engine::LeaderboardService::Failed Failed() {
        return [this](const engine::LeaderboardError& e) { error = e; thread = std::this_thread::get_id(); };
    }
};

struct PumpStats {
    std::chrono::duration<double> longestPump{0};
    std::chrono::duration<double> elapsed{0};
};

// Pumps every 16 ms until done() or the timeout; returns what the loop saw.
template <class Done>
PumpStats PumpUntil(engine::LeaderboardService& service, Done done, std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    PumpStats stats;
    const auto start = Clock::now();
    while (!done() && Clock::now() - start < timeout) {
        const auto before = Clock::now();
        service.Pump();
        stats.longestPump = std::max<std::chrono::duration<double>>(stats.longestPump, Clock::now() - before);
        if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    stats.elapsed = Clock::now() - start;
    return stats;
}

// Tests name accounts shortly; the id sent is long enough to be a custom id.
inline void Login(engine::LeaderboardService& s, Outcome& o, const std::string& name, bool create) {
    s.Login("client-account:" + name, create, [&o](const engine::LeaderboardLogin& l) { o.login = l; o.thread = std::this_thread::get_id(); },
            o.Failed());
}

}  // namespace bolubo::leaderboard::test
