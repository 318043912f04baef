/*
 * Wraps service requests in a bounded retry loop and puts a login in front of those that need one.
 * LoggedIn fetches or creates the custom id, logs in through WithRetries and runs the continuation
 * on success. The send function handles its own success; the loop sees failures alone.
 */
#include "online/service_calls.h"

#include <memory>
#include <string>
#include <utility>

#include "online/leaderboard_connection.h"
#include "online/my_score_manager.h"
#include "platform/log.h"
#include "shell/save_data.h"
#include "shell/save_key.h"

namespace bolubo::service_calls {
namespace {

bool WorthRetrying(const engine::LeaderboardError& error, bool lostAnswerUnsafe) {
    if (error.httpStatus >= 500) return true;
    if (error.httpStatus == 429 && error.code == "rate_limited") return true;
    return error.httpStatus == 0 && error.code == "no_answer" && !lostAnswerUnsafe;
}

// Passes itself on as the failure callback, with the send function shared between attempts. The
// next attempt starts directly from that callback, with no delay.
void Attempt(std::shared_ptr<const Send> send, Failed failed, bool lostAnswerUnsafe, int attempt) {
    (*send)([send, failed, lostAnswerUnsafe, attempt](const engine::LeaderboardError& error) {
        engine::LogWarning("サービスとの通信に失敗しました (" + std::to_string(attempt) + "回目): " + error.report);
        // Attempts 1 and 2 may be followed by another; a third failure goes to the caller.
        if (attempt < MAX_ATTEMPTS && WorthRetrying(error, lostAnswerUnsafe)) {
            Attempt(send, failed, lostAnswerUnsafe, attempt + 1);
            return;
        }
        if (failed) failed(error);
    });
}

// The score screen keeps the same id under the same key, so both reach one account.
std::string CustomId() {
    std::string id = SaveData::GetString(SaveKey::CUSTOM_ID_SAVE_KEY, "");
    if (!id.empty()) return id;
    id = MyScoreManager::GenerateCustomID();
    // Stored before the login, so later calls find this id instead of generating another.
    SaveData::SetString(SaveKey::CUSTOM_ID_SAVE_KEY, id);
    SaveData::Save();
    return id;
}

}  // namespace

void WithRetries(Send send, Failed failed, bool lostAnswerUnsafe) {
    Attempt(std::make_shared<const Send>(std::move(send)), std::move(failed), lostAnswerUnsafe, 1);
}

void LoggedIn(std::function<void()> then, Failed failed, engine::Ref<engine::Object> owner) {
    const std::string id = CustomId();
    WithRetries(
        [id, then, owner](engine::LeaderboardService::Failed retry) {
            LeaderboardConnection::Service().Login(id, true, [then](const engine::LeaderboardLogin&) { then(); }, retry, owner);
        },
        std::move(failed), false);
}

}  // namespace bolubo::service_calls
