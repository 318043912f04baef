/*
 * Records a purchase on the leaderboard service in two steps, a login and then the request itself.
 * Each step has its own round of retries, and both end in the same handler, which logs the
 * transaction id and the last error's report.
 */
#include "online/purchase_record.h"

#include "online/leaderboard_connection.h"
#include "online/service_calls.h"
#include "platform/log.h"

namespace bolubo {

void PurchaseRecord::Send(const std::string& transactionId, const std::string& productId) {
    auto failed = [transactionId](const engine::LeaderboardError& error) {
        engine::LogError("購入の記録に失敗しました (" + transactionId + "): " + error.report);
    };
    service_calls::LoggedIn(
        [transactionId, productId, failed] {
            service_calls::WithRetries(
                [transactionId, productId](engine::LeaderboardService::Failed retry) {
                    LeaderboardConnection::Service().RecordPurchase(
                        transactionId, productId,
                        [transactionId](bool newly) {
                            // False means the service already had this transaction, as when a
                            // retry follows a lost answer.
                            engine::LogInfo("購入を記録しました (" + transactionId + (newly ? ")" : ", 記録済み)"));
                        },
                        retry);
                },
                failed, false);
        },
        failed, {});
}

}  // namespace bolubo
