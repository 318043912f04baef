// The rows and the own panel (places, suffixes, medals, digits), the generated ids, the rank
// texts, and the list: rows one per frame, dragging, and a new list replacing one half built.
// The service here is a recording fake, so the test decides every answer.
#include <map>
#include <regex>

#include "online/leaderboard_connection.h"
#include "online/leaderboard_scroll_view.h"
#include "online/my_score_fixture.h"
#include "online/my_score_scene.h"
#include "online/ranking_node.h"
#include "platform/assets/art_names.h"
#include "platform/services/recording_leaderboard.h"
#include "rules/game_data.h"

namespace myscore_test {
namespace {

using bolubo::MyScoreManager;
using bolubo::RankingNode;

// The number the shown digit images spell, most significant first ("" when none shows).
std::string Spelled(const std::vector<engine::Ref<engine::Image>>& digits) {
    std::map<std::string, char> digitOf;
    for (int d = 0; d < 10; ++d) digitOf[engine::art::kScoreDigit[d]] = static_cast<char>('0' + d);
    std::string out;
    // The images run from the ones upwards, so each digit goes in at the front: 120 is held as 0,
    // 2, 1 and grows as "0", "20", "120". A shown sprite that is no digit makes at() throw.
    for (const auto& image : digits)
        if (image->gameObject().activeSelf()) out.insert(out.begin(), digitOf.at(image->sprite));
    return out;
}

std::vector<engine::LeaderboardEntry> Entries(int count) {
    std::vector<engine::LeaderboardEntry> entries;
    // Numbers rise from 0 while scores fall, as on a sorted board: Entries(3) runs from "Player 0"
    // with 10000 to "Player 2" with 9998.
    for (int i = 0; i < count; ++i) entries.push_back({"Player " + std::to_string(i), i, 10000 - i, "id" + std::to_string(i)});
    return entries;
}

// Answers come only when a test hands them over, not from another thread, so fixed numbers of
// frames are enough here and RunUntil is not needed.
class MyScoreRows : public MyScoreTest {
protected:
    void SetUp() override {
        MyScoreTest::SetUp();
        // Must come before Visit, so that the game already finds the fake when the score screen
        // boots.
        bolubo::LeaderboardConnection::Use(&service);
        Visit();
    }
    void TearDown() override {
        // The game holds a plain pointer to the member service, so it is withdrawn while the fake
        // still exists.
        bolubo::LeaderboardConnection::Use(nullptr);
        MyScoreTest::TearDown();
    }
    // Made from the game's own template under the list's parent, but not entered in m_nodeList.
    // The scene owns the row, so the reference is good only within the current visit.
    RankingNode& NewRow() {
        engine::GameObject* row = engine::Templates::Instantiate(bolubo::RANKING_NODE_TEMPLATE, {},
                                                                 &Manager()->m_nodeParent->transform());
        return *row->GetComponent<RankingNode>();
    }
    // Logs in and answers the first fetch with these entries.
    void ListArrives(std::vector<engine::LeaderboardEntry> entries) {
        // The assertion fails if no login is waiting. The frame after it lets the game take the
        // answer and ask for the list, without which there would be no fetch to answer; "me"
        // becomes the player's own id.
        ASSERT_TRUE(service.SucceedLogin({"me", true}));
        RunFrames(1);
        ASSERT_TRUE(service.SucceedFetch(std::move(entries)));
        RunFrames(1);
    }
    // A destroyed row can still hang under the parent, so those are left out. Counting the scene
    // rather than m_nodeList also finds rows the list has forgotten.
    int LiveRows() const {
        int n = 0;
        for (engine::Transform* t : Manager()->m_nodeParent->transform().children())
            if (!t->gameObject().destroyPending()) ++n;
        return n;
    }

    engine::RecordingLeaderboard service;
};

TEST_F(MyScoreRows, APlaceShowsItsDigitsSuffixAndMedal) {
    struct Case {
        int rank, score;
        const char* medal;  // null: none shown
        int suffix;
        const char* rankDigits;
        const char* scoreDigits;
    };
    // The suffix is an index into kRankSuffix: 0 to 2 for the first three places and 3 for the
    // rest. Places 11 and 12 would get 0 and 1 if the last digit decided.
    const Case cases[] = {
        {1, 999999999, engine::art::kRankMedal[0], 0, "1", "999999999"},
        {2, 120, engine::art::kRankMedal[1], 1, "2", "120"},
        {3, 7, engine::art::kRankMedal[2], 2, "3", "7"},
        {4, 1005, nullptr, 3, "4", "1005"},
        {11, 42, nullptr, 3, "11", "42"},
        {12, 42, nullptr, 3, "12", "42"},
        {100, 0, nullptr, 3, "100", ""},  // a score of 0 sets no digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        RankingNode& row = NewRow();
        row.View("Name " + std::to_string(c.rank), c.rank, c.score);
        EXPECT_EQ(row.m_myNameText->text, "Name " + std::to_string(c.rank));
        EXPECT_EQ(Spelled(row.m_rankDigit), c.rankDigits);
        EXPECT_EQ(Spelled(row.m_scoreDigit), c.scoreDigits);
        EXPECT_EQ(row.m_rankstr->sprite, engine::art::kRankSuffix[c.suffix]);
        EXPECT_EQ(row.m_rankIcon->gameObject().activeSelf(), c.medal != nullptr);
        // Without a medal only the icon's being hidden matters, not which sprite it holds; a null
        // pointer could not be compared as text either.
        if (c.medal) {
            EXPECT_EQ(row.m_rankIcon->sprite, c.medal);
        }
    }
}

// Both calls go to the same row. If only the low digits were overwritten, the place would read 107
// and the score 123489.
TEST_F(MyScoreRows, AShorterNumberShowsNoDigitsOfTheLongerOneBefore) {
    RankingNode& row = NewRow();
    row.View("A", 100, 123456);
    row.View("A", 7, 89);
    EXPECT_EQ(Spelled(row.m_rankDigit), "7");
    EXPECT_EQ(Spelled(row.m_scoreDigit), "89");
}

TEST_F(MyScoreRows, TheOwnPanelHidesThePlaceWhenUnranked) {
    RankingNode& own = *Manager()->m_highScore->GetComponent<RankingNode>();
    own.HighScoreView(23, 4500);
    EXPECT_TRUE(own.m_rankstr->gameObject().activeSelf());
    EXPECT_EQ(own.m_rankstr->sprite, engine::art::kRankSuffix[3]);
    EXPECT_EQ(Spelled(own.m_rankDigit), "23");
    EXPECT_EQ(Spelled(own.m_scoreDigit), "4500");
    // Place 0 means unranked. The panel still holds 23 from the call before, so its digits must be
    // switched off while the score goes on to 4600.
    own.HighScoreView(0, 4600);
    EXPECT_FALSE(own.m_rankstr->gameObject().activeSelf());
    EXPECT_EQ(Spelled(own.m_rankDigit), "");
    EXPECT_EQ(Spelled(own.m_scoreDigit), "4600");
}

TEST(MyScoreIds, GeneratedIdsAreThirtyTwoEvenlyDrawnCharacters) {
    MyScoreManager::SetIdRandomSource(nullptr);
    std::map<char, int> counts;
    const int ids = 3600;
    std::string previous;
    for (int i = 0; i < ids; ++i) {
        const std::string id = MyScoreManager::GenerateCustomID();
        ASSERT_TRUE(std::regex_match(id, std::regex("[0-9a-z]{32}"))) << id;
        EXPECT_NE(id, previous);
        previous = id;
        for (char c : id) ++counts[c];
    }
    // The loop below sees only characters that were drawn at least once, so one that never comes
    // up has to be caught by this count.
    ASSERT_EQ(counts.size(), 36u);
    // 3,200 expected per character; the bounds are about seven standard deviations wide.
    for (const auto& [c, n] : counts) EXPECT_NEAR(n, ids * 32 / 36, 400) << c;
}

TEST(MyScoreIds, DrawsPastTheLastWholeMultipleAreThrownAway) {
    // The top draw would favour the first characters if it were folded in.
    std::vector<uint32_t> draws{UINT32_MAX, UINT32_MAX - 1, 0, 35, 36};
    size_t next = 0;
    // Once the five listed draws are used up the source returns 1 for good, which fills the rest
    // of the id. The lambda refers to locals, so it is taken out again before they go.
    MyScoreManager::SetIdRandomSource([&] { return next < draws.size() ? draws[next++] : 1u; });
    const std::string id = MyScoreManager::GenerateCustomID();
    MyScoreManager::SetIdRandomSource(nullptr);
    // 2^32 is 36 * 119304647 + 4, so the top four values, 4294967292 to 4294967295, are thrown
    // away and both first draws go. Then 0 gives '0', 35 gives 'z', 36 wraps to '0' and the filler
    // 1 gives '1'.
    EXPECT_EQ(id.substr(0, 4), "0z01");
    EXPECT_EQ(id.size(), 32u);
}

TEST(MyScoreIds, TheRankText) {
    const std::pair<int, const char*> cases[] = {
        {0, "Unranked !"}, {-4, "Unranked !"}, {1, "Ranked No 1 !"}, {57, "Ranked No 57 !"}, {100, "Ranked No 100 !"}};
    for (const auto& [rank, text] : cases) EXPECT_EQ(MyScoreManager::RankMessage(rank), text) << rank;
}

TEST_F(MyScoreRows, RowsArriveOneAFrameAndTheListIsDragged) {
    ListArrives(Entries(100));
    // The frame that took the entries has built the first row; the other 99 need a frame each,
    // which the 120 below cover.
    EXPECT_EQ(Manager()->m_nodeList.size(), 1u);
    RunFrames(120);
    ASSERT_EQ(Manager()->m_nodeList.size(), 100u);
    // All rows stay in m_nodeList and those out of view are inactive, so a place is the row's
    // index plus one.
    auto shown = [&] {
        std::vector<int> places;
        for (size_t i = 0; i < Manager()->m_nodeList.size(); ++i)
            if (Manager()->m_nodeList[i]->activeSelf()) places.push_back(static_cast<int>(i) + 1);
        return places;
    };
    EXPECT_EQ(shown(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    auto* view = engine::GameObject::Find("Viewport");
    ASSERT_NE(view, nullptr);
    const engine::Vec2 centre = view->GetComponent<engine::RectTransform>()->ScreenCenter();
    // Pulling the list up by three rows brings places 4 to 11 into view.
    backend.pointer().Drag(centre, {centre.x, centre.y + 360}, 10).Release();
    // The drag is played in 10 steps and then released, so 12 frames carry it through. Three rows
    // are 360 units, or 120 a row.
    RunFrames(12);
    EXPECT_EQ(shown(), (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11}));
    // Far past the end, the last row stops at the bottom.
    backend.pointer().Drag(centre, {centre.x, centre.y + 20000}, 10).Release();
    RunFrames(12);
    EXPECT_EQ(shown().back(), 100);
    // Still eight rows: the list stops with a full view instead of running on into empty space.
    EXPECT_EQ(shown().size(), 8u);
    // Longer than the pull before it, so it would overshoot the top if the list did not stop at
    // place 1.
    backend.pointer().Drag(centre, {centre.x, centre.y - 30000}, 10).Release();
    RunFrames(12);
    EXPECT_EQ(shown().front(), 1);
}

TEST_F(MyScoreRows, AListAfterSendingReplacesOneStillBeingBuilt) {
    ListArrives(Entries(100));
    RunFrames(10);
    TapOn("SendScoreButton");
    TapOn("InputNameOKButton");
    ASSERT_TRUE(service.SucceedDisplayName("No Name"));
    RunFrames(1);
    ASSERT_TRUE(service.SucceedUpdate());
    RunFrames(70);  // the second's wait before the new list is asked for
    ASSERT_EQ(service.waiting().size(), 1u);
    EXPECT_EQ(service.waiting().front().kind, engine::LeaderboardRequest::Kind::FetchLeaderboard);
    // The frame counts above matter: 1 row on arrival, then 10, 3, 3, 1 and 70 frames make at most
    // 88 rows. Waiting some 12 frames longer would let the first list finish and the test would no
    // longer cover a replacement.
    EXPECT_LT(Manager()->m_nodeList.size(), 100u) << "the first list is still being built";
    auto fresh = Entries(3);
    // Index 1 is the second place, which is where the "No 2" in the announcement comes from.
    fresh[1].playerId = "me";
    ASSERT_TRUE(service.SucceedFetch(fresh));
    // Long enough for the first list to add its remaining rows if its building had not been
    // stopped.
    RunFrames(120);
    EXPECT_EQ(DialogMessage(), "Ranked No 2 !");
    EXPECT_EQ(Manager()->m_nodeList.size(), 3u);
    // m_nodeList alone could be right while rows of the first list were left in the scene.
    EXPECT_EQ(LiveRows(), 3);
}

}  // namespace
}  // namespace myscore_test
