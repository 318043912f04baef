#include "platform/store.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace engine {

const char* ToString(PurchaseResult result) {
    switch (result) {
        case PurchaseResult::Purchased: return "purchased";
        case PurchaseResult::Cancelled: return "cancelled";
        case PurchaseResult::Failed: return "failed";
    }
    return "failed";
}

void LocalStore::Initialize(std::vector<StoreProduct> products) { products_ = std::move(products); }

void LocalStore::Purchase(const std::string& productId, std::function<void(const PurchaseReceipt&)> done) {
    PurchaseReceipt receipt;
    receipt.productId = productId;
    const bool known = std::any_of(products_.begin(), products_.end(), [&](const StoreProduct& p) { return p.id == productId; });
    // A second purchase while one runs, or an unknown product, fails; it is told at the next pump
    // all the same, so a caller never hears back from inside its own call.
    receipt.result = known && queue_.empty() ? outcome_ : PurchaseResult::Failed;
    if (receipt.result == PurchaseResult::Purchased) {
        // Unique across runs: the time of the purchase and a counter.
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        receipt.transactionId = "test-" + std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) +
                                "-" + std::to_string(next_++);
    }
    queue_.emplace_back(std::move(done), std::move(receipt));
}

void LocalStore::Pump() {
    auto answers = std::move(queue_);
    queue_.clear();
    for (auto& [done, receipt] : answers)
        if (done) done(receipt);
}

namespace {
StoreService*& Installed() {
    static StoreService* service = nullptr;
    return service;
}
}  // namespace

LocalStore& TheLocalStore() {
    static LocalStore store;
    return store;
}

void SetStoreService(StoreService* service) { Installed() = service; }

StoreService& Store() {
    StoreService* s = Installed();
    return s ? *s : TheLocalStore();
}

}  // namespace engine
