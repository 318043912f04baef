// The purchase screen through the pointer, against the local store in test mode: a bought pack's
// blocks are owed to the next round and handed to its generator once; a failed or cancelled
// purchase owes nothing; with purchases off the screen sells nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "online/leaderboard_connection.h"
#include "online/service_calls.h"
#include "pieces/poins_generator.h"
#include "platform/internal/engine.h"
#include "platform/services/recording_leaderboard.h"
#include "platform/store.h"
#include "platform/text.h"
#include "rules/game_data.h"
#include "rules/game_manager.h"
#include "rules/round_scene.h"
#include "shell/extra_scenes.h"
#include "shell/message_box_manager.h"
#include "shell/purchase_screen.h"
#include "shell/save_data.h"
#include "shell/save_key.h"
#include "shell/shell_fixture.h"
#include "shell/shell_scenes.h"

using bolubo::GameData;
using bolubo::SaveData;
using engine::PurchaseResult;
using namespace shell_test;

namespace {

// Joins the local store, whose answer each test chooses, with a recording service that notes every
// request. Tests can then compare what the player is owed with what was reported.
class PurchaseScreen : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The local store outlives a single test, so its outcome is set back here and again in
        // TearDown.
        engine::TheLocalStore().SetOutcome(PurchaseResult::Purchased);
        // The purchaser table's requests go to a recording service, never to the network.
        service.sent.clear();
        recordFailures = 0;
        // Answers every request with success, except that purchase records fail while
        // recordFailures is above zero. With 2, the first two records get "no_answer" and the
        // third succeeds.
        service.responder = [this](const engine::LeaderboardRequest& r) -> std::optional<engine::LeaderboardReply> {
            engine::LeaderboardReply reply;
            reply.ok = true;
            if (r.kind == engine::LeaderboardRequest::Kind::Login) reply.login = {"P1", true};
            if (r.kind == engine::LeaderboardRequest::Kind::RecordPurchase && recordFailures > 0) {
                --recordFailures;
                reply.ok = false;
                reply.error = {0, "no_answer", "the purchase record got no answer: timed out"};
            }
            reply.newlyRecorded = reply.ok;
            return reply;
        };
        bolubo::LeaderboardConnection::Use(&service);
    }
    // The service's list also holds other requests, such as logins, so only the purchase records
    // are picked out.
    std::vector<engine::LeaderboardRequest> RecordsSent() const {
        std::vector<engine::LeaderboardRequest> out;
        for (const auto& r : service.sent)
            if (r.kind == engine::LeaderboardRequest::Kind::RecordPurchase) out.push_back(r);
        return out;
    }
    engine::RecordingLeaderboard service;
    int recordFailures = 0;
    void TearDown() override {
        engine::TheLocalStore().SetOutcome(PurchaseResult::Purchased);
        engine::SetStoreService(nullptr);
        ShellTest::TearDown();
        // The responder captures this fixture. It is dropped after the base tear-down, so a
        // request made during that step would still find it.
        service.responder = nullptr;
    }
    void Boot(bool purchases, const char* scene = GameData::Scene_Title) {
        // Must be set before the scene is built, because the title decides then whether it has a
        // purchase button.
        GameData::Settings().purchasesEnabled = purchases;
        SaveData::SetString(bolubo::SaveKey::IsFirstPlaying, "1");
        ASSERT_TRUE(SaveData::Save());
        bolubo::RegisterShellScenes();
        bolubo::RegisterRoundScene();
        engine::Runtime::Boot(scene);
        backend.Steps(8);
    }
    // Gives an empty string when no dialog is open, so a missing message shows up as a text
    // mismatch.
    std::string DialogText() {
        auto dialogs = Dialogs();
        return dialogs.empty() ? "" : dialogs[0]->GetComponent<bolubo::MessageBoxManager>()->Message();
    }
};

TEST_F(PurchaseScreen, APackBoughtFromTheTitleIsOwedAndEachEndingSaysWhatHappened) {
    struct Case {
        PurchaseResult outcome;
        int owed;
        engine::TextId told;
    };
    const Case cases[] = {
        {PurchaseResult::Purchased, 8, engine::TextId::PurchaseDone},
        {PurchaseResult::Cancelled, 0, engine::TextId::PurchaseCancelled},
        {PurchaseResult::Failed, 0, engine::TextId::PurchaseFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::ToString(c.outcome));
        SetUp();
        // The first case leaves 8 owed blocks in the save; without removing it, the cancelled and
        // failed cases would not start from 0.
        std::filesystem::remove(SavePath());
        engine::TheLocalStore().SetOutcome(c.outcome);
        Boot(true);
        TapOn("PurchaseButton", 40);
        ASSERT_EQ(ActiveScene(), bolubo::SCENE_PURCHASE);
        TapOn("Pack1");
        // It asks first; nothing is bought until the answer.
        ASSERT_EQ(Dialogs().size(), 1u);
        EXPECT_EQ(bolubo::OwedSpecialBlocks(), 0);
        TapOn("YesButton", 12);
        EXPECT_EQ(bolubo::OwedSpecialBlocks(), c.owed);
        Restart();  // what was saved, not only what is in memory
        EXPECT_EQ(bolubo::OwedSpecialBlocks(), c.owed);
        // Only the success text has a place for the number of blocks, so only that one is
        // formatted.
        const std::string expected = c.outcome == PurchaseResult::Purchased ? engine::TrFormat(c.told, {"8"}) : engine::Tr(c.told);
        EXPECT_EQ(DialogText(), expected);
        TearDown();
    }
}

TEST_F(PurchaseScreen, WithPurchasesOffTheTitleHasNoShopAndThePacksSellNothing) {
    Boot(false);
    EXPECT_EQ(engine::GameObject::Find("PurchaseButton"), nullptr);
    EXPECT_NE(engine::GameObject::Find("PictureBookButton"), nullptr);
    // The title offers no way in, so the shop is loaded directly to show that its packs refuse as
    // well: no question appears and nothing is owed.
    engine::SceneManager::LoadScene(bolubo::SCENE_PURCHASE);
    backend.Steps(4);
    TapOn("Pack0", 12);
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(bolubo::OwedSpecialBlocks(), 0);
}

TEST_F(PurchaseScreen, TheNextRoundReceivesTheOwedBlocksOnce) {
    // Set before Boot, whose own save then writes the debt to the file along with the rest.
    SaveData::SetInt(bolubo::OWED_SPECIAL_BLOCKS_KEY, 8);
    Boot(true, GameData::Scene_Main);
    // Steps until the round is in play, tapping only while it waits in its START state. The limit
    // of 900 keeps a round that never starts from hanging the test.
    for (int i = 0; i < 900; ++i) {
        auto* game = bolubo::GameManager::TryInstance();
        if (game && game->state() == bolubo::GAME_STATE::PLAY) break;
        if (game && game->state() == bolubo::GAME_STATE::START) TapAt({10, 300}, 0);
        else backend.Step();
    }
    backend.Steps(2);
    auto* generator = bolubo::PoinsGenerator::TryInstance();
    ASSERT_NE(generator, nullptr);
    // At least 8, not exactly 8: the check asks only that the owed blocks have arrived, whatever
    // else the generator has to create.
    EXPECT_GE(generator->createSpecialBlockCount(), 8);
    Restart();
    EXPECT_EQ(bolubo::OwedSpecialBlocks(), 0);
    // The handed-over debt must be gone from the save altogether; otherwise the next round could
    // receive the same blocks again.
    EXPECT_FALSE(SaveData::ContainsKey(bolubo::OWED_SPECIAL_BLOCKS_KEY));
}

// After the store grants a purchase, the game records it on the service against the player,
// asking again a bounded number of times while no answer comes; nothing else is recorded.
TEST_F(PurchaseScreen, AGrantedPurchaseIsRecordedOnTheServiceWithBoundedRetries) {
    struct Case {
        PurchaseResult outcome;
        int failures;
        size_t sends;
    };
    // A granted purchase is sent once more than it fails, up to MAX_ATTEMPTS: 2 lost answers make
    // 3 sends, while 10 run into the limit. Cancelled and failed purchases send none.
    const Case cases[] = {
        {PurchaseResult::Purchased, 0, 1},
        {PurchaseResult::Purchased, 2, 3},
        {PurchaseResult::Purchased, 10, static_cast<size_t>(bolubo::service_calls::MAX_ATTEMPTS)},
        {PurchaseResult::Cancelled, 0, 0},
        {PurchaseResult::Failed, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::ToString(c.outcome)) + " with " + std::to_string(c.failures) + " lost answers");
        SetUp();
        engine::TheLocalStore().SetOutcome(c.outcome);
        // Has to follow SetUp, which puts the counter back to 0.
        recordFailures = c.failures;
        Boot(true, bolubo::SCENE_PURCHASE);
        TapOn("Pack1");
        TapOn("YesButton", 20);
        const std::vector<engine::LeaderboardRequest> records = RecordsSent();
        ASSERT_EQ(records.size(), c.sends);
        for (const auto& r : records) {
            EXPECT_EQ(r.productId, "bolubo.blocks.medium");
            EXPECT_FALSE(r.transactionId.empty());
            EXPECT_EQ(r.transactionId, records.front().transactionId);  // the same purchase each time
        }
        TearDown();
    }
}

// A payment store may answer long after it was asked: a purchase granted after the player has
// left the shop is owed all the same, and recorded.
class HoldingStore : public engine::StoreService {
public:
    void Initialize(std::vector<engine::StoreProduct> products) override { products_ = std::move(products); }
    bool IsTestMode() const override { return true; }
    const std::vector<engine::StoreProduct>& Products() const override { return products_; }
    // Keeps the callback instead of calling it, so the purchase stays open until the test calls
    // Answer.
    void Purchase(const std::string& productId, std::function<void(const engine::PurchaseReceipt&)> done) override {
        held_.push_back({std::move(done), productId});
    }
    bool IsPurchasing() const override { return !held_.empty(); }
    void Pump() override {}
    size_t held() const { return held_.size(); }
    void Answer() {
        // The list is moved out and emptied before any callback runs. A callback that started
        // another purchase would then add to held_ without disturbing this loop, and IsPurchasing
        // already reports false.
        auto held = std::move(held_);
        held_.clear();
        // Every held purchase is granted under the same fixed transaction id, which the test looks
        // for in the record.
        for (auto& [done, product] : held) done({engine::PurchaseResult::Purchased, product, "late-1", true});
    }

private:
    std::vector<engine::StoreProduct> products_;
    std::vector<std::pair<std::function<void(const engine::PurchaseReceipt&)>, std::string>> held_;
};

TEST_F(PurchaseScreen, APurchaseAnsweredAfterTheShopWasLeftIsStillOwed) {
    HoldingStore store;
    engine::SetStoreService(&store);
    Boot(true, bolubo::SCENE_PURCHASE);
    TapOn("Pack1");
    TapOn("YesButton", 12);
    // Shows that the purchase is still unanswered when the player leaves, so the grant really
    // arrives on the title.
    ASSERT_EQ(store.held(), 1u);
    TapOn("ReturnButton", 60);
    ASSERT_EQ(ActiveScene(), GameData::Scene_Title);
    store.Answer();
    backend.Steps(4);
    Restart();
    EXPECT_EQ(bolubo::OwedSpecialBlocks(), 8);
    // Its record goes out once a screen that talks to the service is shown again.
    TapOn("OKButton", 12);
    // Going back into the shop lets the waiting record out, and exactly one must be sent, under
    // the late receipt's id.
    TapOn("PurchaseButton", 40);
    ASSERT_EQ(RecordsSent().size(), 1u);
    EXPECT_EQ(RecordsSent()[0].transactionId, "late-1");
}

}  // namespace
