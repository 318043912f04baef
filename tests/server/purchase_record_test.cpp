// The purchaser table on both backends: a test purchase is recorded once against the player who
// sends it, whatever number of times it is sent.
#include <gtest/gtest.h>

#include "device_records.h"
#include "server/service_fixture.h"
#include "support/promised_skip.h"

namespace bolubo::leaderboard::test {
namespace {

// Each test runs once per backend, on a service of its own with one player already logged in.
class PurchaseRecordTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (!f.Start()) SKIP_OR_FAIL_IN_CI("no PostgreSQL test cluster here");
        buyer = f.Login("buyer");
    }
    // The body names no player, so the ticket alone tells the service whose purchase it is.
    HttpResponse Send(const Account& who, const std::string& transaction, const std::string& product) {
        return f.Post(kPurchasesPath, {{"transactionId", transaction}, {"productId", product}}, who.ticket);
    }
    ServiceFixture f{GetParam()};
    Account buyer;
};

// The repeat matches in player, transaction and product, so it succeeds like the first, and
// newlyRecorded alone tells the sender that nothing was added.
TEST_P(PurchaseRecordTest, APurchaseSentAgainIsRecordedOnce) {
    const HttpResponse first = Send(buyer, "test-1001-a", "bolubo.blocks.medium");
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(json::parse(first.body),
              json({{"transactionId", "test-1001-a"}, {"productId", "bolubo.blocks.medium"}, {"newlyRecorded", true}}));
    f.clock.Advance(30);
    const HttpResponse again = Send(buyer, "test-1001-a", "bolubo.blocks.medium");
    ASSERT_EQ(again.status, 200) << again.body;
    EXPECT_FALSE(json::parse(again.body).at("newlyRecorded").get<bool>());
    ASSERT_EQ(Send(buyer, "test-1002-b", "bolubo.blocks.small").status, 200);

    const std::vector<PurchaseRow> rows = f.store->Devices().PurchasesOf(buyer.playerId);
    // Must stop the test on a mismatch, since rows[0] and rows[1] are read next.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].transactionId, "test-1001-a");
    EXPECT_EQ(rows[0].productId, "bolubo.blocks.medium");
    // The clock moved 30 seconds between the two sends, so this is the time of the first; a repeat
    // that rewrote the row would leave a value 30 higher.
    EXPECT_EQ(rows[0].recordedAt, f.clock.WallSeconds() - 30);
    EXPECT_EQ(rows[1].transactionId, "test-1002-b");
}

// One accepted purchase sets the baseline, then each case must be refused with its own status and
// code.
TEST_P(PurchaseRecordTest, RefusalsRecordNothing) {
    ASSERT_EQ(Send(buyer, "test-1", "bolubo.blocks.small").status, 200);
    const Account other = f.Login("other");
    struct Case {
        const char* what;
        const Account* who;
        std::string transaction;
        std::string product;
        int status;
        const char* code;
    };
    // Never logged in, so it stands for a sender without a session.
    const Account nobody{};
    // The first two cases reuse test-1 and change either the player or the product, which shows
    // that a recorded transaction is bound to both. The others avoid that id, so their refusals
    // cannot come from the conflict check. The 129-character id must fail on length, as its
    // letters are plain.
    const std::vector<Case> cases = {
        {"another player's transaction", &other, "test-1", "bolubo.blocks.small", 409, "transaction_conflict"},
        {"the same transaction for another product", &buyer, "test-1", "bolubo.blocks.large", 409, "transaction_conflict"},
        {"an unknown product", &buyer, "test-2", "bolubo.blocks.huge", 400, "unknown_product"},
        {"an empty transaction id", &buyer, "", "bolubo.blocks.small", 400, "invalid_transaction_id"},
        {"a transaction id with a space", &buyer, "test 3", "bolubo.blocks.small", 400, "invalid_transaction_id"},
        {"a transaction id too long", &buyer, std::string(129, 't'), "bolubo.blocks.small", 400, "invalid_transaction_id"},
        {"no session", &nobody, "test-4", "bolubo.blocks.small", 401, "missing_ticket"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpResponse r = Send(*c.who, c.transaction, c.product);
        EXPECT_EQ(r.status, c.status) << r.body;
        EXPECT_EQ(ServiceFixture::Code(r), c.code);
    }
    // The one row left is test-1 from the start. The second player's empty list shows that the
    // conflict did not hand the transaction over.
    EXPECT_EQ(f.store->Devices().PurchasesOf(buyer.playerId).size(), 1u);
    EXPECT_TRUE(f.store->Devices().PurchasesOf(other.playerId).empty());
}

// GoogleTest needs these name suffixes to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, PurchaseRecordTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return std::string(BackendName(info.param)); });

}  // namespace
}  // namespace bolubo::leaderboard::test
