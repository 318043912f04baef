// The purchaser table: test purchases made in the game, recorded against the player.
#include <algorithm>

#include "device_records.h"
#include "service_call.h"

namespace bolubo::leaderboard {
namespace {

constexpr size_t kMaxTransactionIdBytes = 128;

// Only bytes 0x21 to 0x7E pass, so "A-17" is accepted while "A 17", a line break or a UTF-8 letter
// is refused.
bool IsTransactionId(const std::string& id) {
    return !id.empty() && id.size() <= kMaxTransactionIdBytes &&
           std::all_of(id.begin(), id.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

}  // namespace

HttpResponse Service::RecordPurchase(const Call& call) {
    // These are references into the call's body, not copies; get_ref throws when the value is not
    // a string.
    const auto& transactionId = call.body["transactionId"].get_ref<const std::string&>();
    const auto& productId = call.body["productId"].get_ref<const std::string&>();
    if (!IsTransactionId(transactionId))
        return Error(400, "invalid_transaction_id", "a transaction id is 1 to 128 printable ASCII characters");
    if (std::find(config_.products.begin(), config_.products.end(), productId) == config_.products.end())
        return Error(400, "unknown_product", "no such product");
    // A repeat of the same purchase gets the same answer as the first but for newlyRecorded, so a
    // client that lost the reply can send it again.
    switch (store_.Devices().RecordPurchase(call.playerId, transactionId, productId, clock_.WallSeconds())) {
        case PurchaseOutcome::Recorded:
            return Reply({{"transactionId", transactionId}, {"productId", productId}, {"newlyRecorded", true}});
        case PurchaseOutcome::AlreadyRecorded:
            return Reply({{"transactionId", transactionId}, {"productId", productId}, {"newlyRecorded", false}});
        // Leaves the switch for the 409 below.
        case PurchaseOutcome::Conflict: break;
    }
    return Error(409, "transaction_conflict", "that transaction id is recorded for another purchase");
}

}  // namespace bolubo::leaderboard
