#pragma once
// The in-app store: consumable products bought one at a time. Results reach the game on the main
// thread when the store is pumped (the purchase screen pumps it every frame), never from inside a
// call into the store. The installed store is a local one in test mode, which takes no money;
// a platform's payment service can be installed in its place.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct StoreProduct {
    std::string id;
    std::string price;  // as the store shows it
};

enum class PurchaseResult { Purchased, Cancelled, Failed };
const char* ToString(PurchaseResult result);

struct PurchaseReceipt {
    PurchaseResult result = PurchaseResult::Failed;
    std::string productId;
    std::string transactionId;  // unique per purchase; empty unless purchased
    bool testMode = true;
};

class StoreService {
public:
    virtual ~StoreService() = default;
    // The products this game sells; the store answers for those it knows.
    virtual void Initialize(std::vector<StoreProduct> products) = 0;
    virtual bool IsTestMode() const = 0;
    virtual const std::vector<StoreProduct>& Products() const = 0;
    // One purchase at a time; a second while one runs, or an unknown product, ends Failed.
    virtual void Purchase(const std::string& productId, std::function<void(const PurchaseReceipt&)> done) = 0;
    virtual bool IsPurchasing() const = 0;
    virtual void Pump() = 0;
};

// The local store in test mode decides its own outcome; it is how tests reach every ending.
class LocalStore : public StoreService {
public:
    void Initialize(std::vector<StoreProduct> products) override;
    bool IsTestMode() const override { return true; }
    const std::vector<StoreProduct>& Products() const override { return products_; }
    void Purchase(const std::string& productId, std::function<void(const PurchaseReceipt&)> done) override;
    bool IsPurchasing() const override { return !queue_.empty(); }
    void Pump() override;

    void SetOutcome(PurchaseResult result) { outcome_ = result; }

private:
    std::vector<StoreProduct> products_;
    PurchaseResult outcome_ = PurchaseResult::Purchased;
    // Answers waiting for the next pump, in the order asked.
    std::vector<std::pair<std::function<void(const PurchaseReceipt&)>, PurchaseReceipt>> queue_;
    unsigned long long next_ = 1;
};

void SetStoreService(StoreService* service);
StoreService& Store();
// The local store behind Store() when none is installed (tests set its outcome).
LocalStore& TheLocalStore();

}  // namespace engine
