#pragma once
// Completed purchases are recorded against the player on the service (the purchaser table),
// after the local store has granted them. The service keeps each transaction once, so the
// request is retried freely, a bounded number of times.
#include <string>

namespace bolubo {

class PurchaseRecord {
public:
    // Results arrive at the service's Pump(); a failure is logged, the purchase stays granted.
    static void Send(const std::string& transactionId, const std::string& productId);
};

}  // namespace bolubo
