#pragma once
// A leaderboard for headless tests: it records every request and answers only when the test
// says so (or through a responder), so a test decides what each request returns and when.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/leaderboard.h"

namespace engine {

class RecordingLeaderboard : public LeaderboardService {
public:
    // Answers each request as it is sent; nothing leaves the request waiting for the test.
    using Responder = std::function<std::optional<LeaderboardReply>(const LeaderboardRequest&)>;

    std::vector<LeaderboardRequest> sent;  // every request, in order
    Responder responder;

    // Requests still waiting for an answer, oldest first.
    const std::vector<LeaderboardRequest>& waiting() const { return waiting_; }
    // Answer the oldest waiting request; the callbacks run at the next Pump(). False if none waits.
    bool SucceedLogin(LeaderboardLogin login);
    bool SucceedDisplayName(std::string storedName);
    bool SucceedUpdate(std::vector<StatisticValue> kept = {});
    bool SucceedFetch(std::vector<LeaderboardEntry> entries);
    bool Fail(std::string report, int httpStatus = 0, std::string code = "test_failure");

protected:
    void Send(LeaderboardRequest request) override;

private:
    bool Answer(LeaderboardReply reply);
    std::vector<LeaderboardRequest> waiting_;
};

}  // namespace engine
