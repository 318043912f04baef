#include "online/save_transfer_client.h"

#include "online/leaderboard_connection.h"
#include "online/service_calls.h"
#include "shell/save_data.h"

namespace bolubo {
namespace {

struct ProblemCode {
    const char* code;
    TransferProblem problem;
};

constexpr ProblemCode kProblems[] = {
    {"wrong_transfer_code", TransferProblem::WrongCode},   {"invalid_transfer_code", TransferProblem::WrongCode},
    {"transfer_code_expired", TransferProblem::Expired},   {"transfer_code_used", TransferProblem::Used},
    {"too_many_guesses", TransferProblem::TooManyGuesses}, {"save_too_large", TransferProblem::TooLarge},
    {"body_too_large", TransferProblem::TooLarge},  // a proxy's own limit, before the service's
};

service_calls::Failed Telling(SaveTransferClient::Refused failed) {
    return [failed](const engine::LeaderboardError& error) {
        if (failed) failed(SaveTransferClient::ProblemOf(error));
    };
}

}  // namespace

void SaveTransferClient::Give(Given done, Refused failed, engine::Ref<engine::Object> owner) {
    service_calls::LoggedIn(
        [done, failed, owner] {
            // A repeated give only makes a newer code, which replaces the older one.
            service_calls::WithRetries(
                [done, owner](engine::LeaderboardService::Failed retry) {
                    LeaderboardConnection::Service().GiveSave(CurrentSave(), done, retry, owner);
                },
                Telling(failed), false);
        },
        Telling(failed), owner);
}

// Without a login: the code is the credential, and this device's save stays untouched (not
// even given a custom id) until the player takes the received one. No answer is not asked
// again: the answer lost on the way may have carried the save, and the service would then
// only say "used".
void SaveTransferClient::Receive(const std::string& code, Received done, Refused failed, engine::Ref<engine::Object> owner) {
    service_calls::WithRetries(
        [code, done, owner](engine::LeaderboardService::Failed retry) {
            LeaderboardConnection::Service().ReceiveSave(code, done, retry, owner);
        },
        Telling(failed), true);
}

TransferProblem SaveTransferClient::ProblemOf(const engine::LeaderboardError& error) {
    for (const ProblemCode& p : kProblems)
        if (error.code == p.code) return p.problem;
    if (error.httpStatus == 0 || error.httpStatus >= 500 || error.code == "rate_limited") return TransferProblem::Network;
    return TransferProblem::Other;
}

engine::SaveEntries SaveTransferClient::CurrentSave() {
    engine::SaveEntries entries;
    for (const std::string& key : SaveData::Keys()) entries.emplace_back(key, SaveData::GetString(key));
    return entries;
}

}  // namespace bolubo
