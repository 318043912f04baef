#pragma once
// Calls to the leaderboard service made outside the score screen (moving a save, recording a
// purchase): logged in with the save's custom id, and retried a bounded number of times.
#include <functional>

#include "platform/engine.h"
#include "platform/leaderboard.h"

namespace bolubo::service_calls {

inline constexpr int MAX_ATTEMPTS = 3;  // per request, the first included

using Send = std::function<void(engine::LeaderboardService::Failed)>;
using Failed = std::function<void(const engine::LeaderboardError&)>;

// Sends while the failure is the kind that may pass (no answer, the service's own trouble, its
// rate limit), at most MAX_ATTEMPTS times; then `failed` gets the last error. With
// lostAnswerUnsafe, no answer is not retried: the lost answer may have done what was asked.
void WithRetries(Send send, Failed failed, bool lostAnswerUnsafe);
// Logs in with the save's custom id (made and kept first when there is none), then runs `then`.
void LoggedIn(std::function<void()> then, Failed failed, engine::Ref<engine::Object> owner);

}  // namespace bolubo::service_calls
