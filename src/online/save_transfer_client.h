#pragma once
// Moving the save to another device through the leaderboard service: this device gives its save
// and gets a one-time code (logging in first with the save's custom id), the other enters the
// code and receives the save. Failures that may pass are retried, a bounded number of times.
#include <functional>
#include <string>

#include "platform/engine.h"
#include "platform/leaderboard.h"

namespace bolubo {

// What the player is told when a transfer does not go through.
enum class TransferProblem { Network, WrongCode, Expired, Used, TooManyGuesses, TooLarge, Other };

class SaveTransferClient {
public:
    using Given = std::function<void(const engine::SaveTransferCode&)>;
    using Received = std::function<void(const engine::SaveEntries&)>;
    using Refused = std::function<void(TransferProblem)>;

    // Callbacks run from the service's Pump(), and not at all once the owner is gone.
    static void Give(Given done, Refused failed, engine::Ref<engine::Object> owner);
    static void Receive(const std::string& code, Received done, Refused failed, engine::Ref<engine::Object> owner);

    static TransferProblem ProblemOf(const engine::LeaderboardError& error);
    // The store's entries, as they are given away.
    static engine::SaveEntries CurrentSave();
};

}  // namespace bolubo
