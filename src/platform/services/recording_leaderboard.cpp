/*
 * Keeps each sent request in a log and either answers it at once through the responder or holds it
 * in waiting_. Answer closes the oldest held request, and the Succeed helpers and Fail build a
 * reply and go through it. Both routes end in Deliver, with the id taken from the request.
 */
#include "platform/services/recording_leaderboard.h"

#include <utility>

namespace engine {

void RecordingLeaderboard::Send(LeaderboardRequest request) {
    // Logged before the responder runs, so the responder finds the current request at the end of
    // sent.
    sent.push_back(request);
    if (responder) {
        if (std::optional<LeaderboardReply> reply = responder(request)) {
            reply->id = request.id;
            Deliver(std::move(*reply));
            return;
        }
    }
    waiting_.push_back(std::move(request));
}

bool RecordingLeaderboard::Answer(LeaderboardReply reply) {
    if (waiting_.empty()) return false;
    reply.id = waiting_.front().id;
    waiting_.erase(waiting_.begin());
    Deliver(std::move(reply));
    return true;
}

// Neither this nor the other helpers check the kind of the oldest request; the test must answer in
// the order it sent.
bool RecordingLeaderboard::SucceedLogin(LeaderboardLogin login) {
    LeaderboardReply reply;
    reply.ok = true;
    reply.login = std::move(login);
    return Answer(std::move(reply));
}

bool RecordingLeaderboard::SucceedDisplayName(std::string storedName) {
    LeaderboardReply reply;
    reply.ok = true;
    reply.displayName = std::move(storedName);
    return Answer(std::move(reply));
}

bool RecordingLeaderboard::SucceedUpdate(std::vector<StatisticValue> kept) {
    LeaderboardReply reply;
    reply.ok = true;
    reply.statistics = std::move(kept);
    return Answer(std::move(reply));
}

bool RecordingLeaderboard::SucceedFetch(std::vector<LeaderboardEntry> entries) {
    LeaderboardReply reply;
    reply.ok = true;
    reply.entries = std::move(entries);
    return Answer(std::move(reply));
}

bool RecordingLeaderboard::Fail(std::string report, int httpStatus, std::string code) {
    LeaderboardReply reply;
    reply.error = {httpStatus, std::move(code), std::move(report)};
    return Answer(std::move(reply));
}

}  // namespace engine
