// The local store in test mode: answers come at the next pump, one purchase at a time, only for
// products the game named, each purchase with its own transaction id.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/store.h"

namespace {

TEST(LocalStore, AnswersAtThePumpAndRefusesWhatItCannotSell) {
    engine::LocalStore store;
    store.Initialize({{"pack.a", "¥1"}, {"pack.b", "¥2"}});
    std::vector<engine::PurchaseReceipt> answers;
    auto record = [&](const engine::PurchaseReceipt& r) { answers.push_back(r); };

    store.Purchase("pack.a", record);
    EXPECT_TRUE(answers.empty()) << "answered from inside the call";
    EXPECT_TRUE(store.IsPurchasing());
    store.Purchase("pack.b", record);  // while the first still runs
    store.Pump();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].result, engine::PurchaseResult::Purchased);
    EXPECT_EQ(answers[0].productId, "pack.a");
    EXPECT_FALSE(answers[0].transactionId.empty());
    EXPECT_TRUE(answers[0].testMode);
    EXPECT_EQ(answers[1].result, engine::PurchaseResult::Failed);
    EXPECT_TRUE(answers[1].transactionId.empty());
    EXPECT_FALSE(store.IsPurchasing());

    store.Purchase("pack.unknown", record);
    store.Purchase("pack.a", record);  // the failure above holds the store until the pump
    store.Pump();
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[2].result, engine::PurchaseResult::Failed);

    store.Purchase("pack.a", record);
    store.Pump();
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[4].result, engine::PurchaseResult::Purchased);
    EXPECT_NE(answers[4].transactionId, answers[0].transactionId);

    for (engine::PurchaseResult outcome : {engine::PurchaseResult::Cancelled, engine::PurchaseResult::Failed}) {
        store.SetOutcome(outcome);
        store.Purchase("pack.b", record);
        store.Pump();
        EXPECT_EQ(answers.back().result, outcome);
        EXPECT_TRUE(answers.back().transactionId.empty());
    }
}

}  // namespace
