// The score screen against the real leaderboard service on loopback: the first and the next
// visit, a generated id that is taken, the rank announcement inside and outside the top 100, a
// refused name, and the return button.
#include <regex>

#include "online/my_score_fixture.h"
#include "online/ranking_node.h"
#include "platform/assets/art_names.h"
#include "platform/log.h"
#include "rules/game_data.h"
#include "shell/save_data.h"
#include "shell/save_key.h"

namespace myscore_test {
namespace {

using namespace std::chrono_literals;
using bolubo::GameData;
using bolubo::SaveData;
using bolubo::SaveKey;

// GoogleTest builds a new fixture object for each test, so a test starts with its own server
// member. The endpoint is set after the base SetUp() and before a test calls Visit(), so that the
// screen has this address from the start.
class MyScoreVisit : public MyScoreTest {
protected:
    void SetUp() override {
        MyScoreTest::SetUp();
        // A fatal failure in SetUp() keeps the test body from running, so a server that did not
        // start is reported here and not as a ten-second timeout in a test.
        ASSERT_TRUE(server.running());
        GameData::Settings().leaderboardEndpoint = server.url();
    }
    // The name shown in each row of the list, top first.
    std::vector<std::string> RowNames() const {
        // Empty entries are skipped, so the result can be shorter than m_nodeList; check the size
        // of m_nodeList itself when the number of rows matters.
        std::vector<std::string> names;
        for (const auto& row : Manager()->m_nodeList)
            if (row) names.push_back(row->GetComponent<bolubo::RankingNode>()->m_myNameText->text);
        return names;
    }
    bolubo::RankingNode& OwnPanel() const { return *Manager()->m_highScore->GetComponent<bolubo::RankingNode>(); }

    LoopbackLeaderboard server;
};

TEST_F(MyScoreVisit, TheFirstVisitMakesAnIdAndAnAccountTheNextLogsInWithIt) {
    Visit();
    ASSERT_TRUE(RunUntil([&] { return ListShown(); }, 10s)) << DialogMessage();
    const std::string id = SaveData::GetString(SaveKey::CUSTOM_ID_SAVE_KEY);
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-z]{32}"))) << id;
    EXPECT_TRUE(Manager()->m_shouldCreateAccount);
    // The lookup gives an empty optional for an id without an account. The assertion has to come
    // before the dereferences here and after the second visit.
    const std::optional<std::string> account = server.PlayerOf(id);
    ASSERT_TRUE(account) << "no account for the stored id";
    EXPECT_EQ(*account, Manager()->m_servicePlayerId);
    EXPECT_FALSE(engine::Log::Contains(id)) << "the custom id is a credential and stays out of the log";

    // A new run reads the id from the file and logs in without making an account.
    Leave();
    Visit();
    ASSERT_TRUE(RunUntil([&] { return ListShown(); }, 10s)) << DialogMessage();
    EXPECT_FALSE(Manager()->m_shouldCreateAccount);
    EXPECT_EQ(Manager()->m_customID, id);
    // The second visit is compared with the account of the first one, so a second account made by
    // mistake would show as a different player id.
    EXPECT_EQ(Manager()->m_servicePlayerId, *account);
    EXPECT_EQ(SaveData::GetString(SaveKey::CUSTOM_ID_SAVE_KEY), id);
    EXPECT_LT(longestFrame, kFrameBudget);
}

TEST_F(MyScoreVisit, AGeneratedIdThatIsTakenIsReplacedByANewOne) {
    // The same draws give the same id: the first one made here is the one the game makes first.
    auto draws = [] {
        // n starts at 0 for each generator and the product wraps at 2^32, so the draws are 0,
        // 2654435761, 1013904226 and so on. The multiplier is odd, so no value comes back before n
        // itself wraps.
        return [n = uint32_t{0}]() mutable { return n++ * 2654435761u; };
    };
    bolubo::MyScoreManager::SetIdRandomSource(draws());
    const std::string taken = bolubo::MyScoreManager::GenerateCustomID();
    const std::string owner = server.AddPlayer(taken, "Someone", 10);
    // GenerateCustomID() above has used draws from the first source. A fresh one starts at 0
    // again; without it the game would go on further along the sequence and miss the taken id.
    bolubo::MyScoreManager::SetIdRandomSource(draws());

    Visit();
    ASSERT_TRUE(RunUntil([&] { return ListShown(); }, 10s)) << DialogMessage();
    const std::string stored = SaveData::GetString(SaveKey::CUSTOM_ID_SAVE_KEY);
    EXPECT_NE(stored, taken);
    EXPECT_EQ(stored.size(), 32u);
    EXPECT_NE(Manager()->m_servicePlayerId, owner);
    EXPECT_EQ(server.PlayerOf(stored), Manager()->m_servicePlayerId);
    // The log line shows that the clash really happened. The checks above would also pass if the
    // first id had simply come out different.
    EXPECT_TRUE(engine::Log::Contains("既に使われています"));
}

// A stored id the service has never seen (a new database, another service) is still the
// player's: its account is made, and the board shows instead of "Error!" on every visit.
TEST_F(MyScoreVisit, AStoredIdTheServiceDoesNotKnowGetsItsAccount) {
    const std::string id = "k3v9x2m0q8w7e6r5t4y3u2i1o0p9a8s7";
    SaveData::SetString(SaveKey::CUSTOM_ID_SAVE_KEY, id);
    SaveData::Save();
    ASSERT_FALSE(server.PlayerOf(id));
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit == 1 ? "the visit that makes the account" : "the next visit");
        Visit();
        // Waiting for either outcome ends the wait as soon as a dialog appears, and the next line
        // then reports its text as the failure.
        ASSERT_TRUE(RunUntil([&] { return ListShown() || !DialogMessage().empty(); }, 10s));
        ASSERT_EQ(DialogMessage(), "");
        EXPECT_FALSE(Manager()->m_shouldCreateAccount) << "no new id was made";
        EXPECT_EQ(SaveData::GetString(SaveKey::CUSTOM_ID_SAVE_KEY), id);
        EXPECT_EQ(server.PlayerOf(id), Manager()->m_servicePlayerId);
        Leave();
    }
}

TEST_F(MyScoreVisit, OutsideTheTop100IsUnranked) {
    // The scores run from 1000 to 1099, so P99 leads and the player's 5 comes 101st, one place
    // past the list's 100 rows.
    for (int i = 0; i < 100; ++i) server.AddPlayer("other-" + std::to_string(i), "P" + std::to_string(i), 1000 + i);
    SaveData::SetInt(SaveKey::HighScore, 5);
    SaveData::SetInt(SaveKey::ScoreRank, 42);  // the place of an earlier visit
    SaveData::Save();

    Visit();
    EXPECT_EQ(SendScore("Latecomer"), "Unranked !");
    // The default of -1 tells a missing key from a stored 0, and the 42 saved above would show
    // that the old place was kept.
    EXPECT_EQ(SaveData::GetInt(SaveKey::ScoreRank, -1), 0);
    ASSERT_EQ(Manager()->m_nodeList.size(), 100u);
    EXPECT_EQ(RowNames().front(), "P99");
    EXPECT_EQ(server.Board().size(), 101u);
    EXPECT_EQ(server.Board().back().displayName, "Latecomer");

    TapOn(DialogOkButton());
    EXPECT_FALSE(OwnPanel().m_rankstr->gameObject().activeSelf()) << "no place, no ordinal";
    for (const auto& digit : OwnPanel().m_rankDigit) EXPECT_FALSE(digit->gameObject().activeSelf()) << "the old 42 is gone";
    EXPECT_TRUE(Shown("ReturnButton"));
    EXPECT_FALSE(Shown("EnterYourName"));
    EXPECT_LT(longestFrame, kFrameBudget);
}

TEST_F(MyScoreVisit, TheBestScoreIsRankedFirst) {
    server.AddPlayer("second", "Second", 300);
    server.AddPlayer("third", "Third", 200);
    // A round just played in score attack beats the stored high score.
    GameData::User().scoreData.SetScore(5000);
    Visit();
    // Checked before SendScore(): the visit itself stores the better score, whether or not it is
    // sent.
    EXPECT_EQ(SaveData::GetInt(SaveKey::HighScore), 5000);
    EXPECT_EQ(SendScore("  Aiko "), "Ranked No 1 !");
    EXPECT_EQ(SaveData::GetInt(SaveKey::ScoreRank), 1);
    // The name is saved just as typed, while the list below shows it without the outer spaces.
    EXPECT_EQ(SaveData::GetString(SaveKey::UserName), "  Aiko ");
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Aiko", "Second", "Third"}));
    const auto& first = *Manager()->m_nodeList.front()->GetComponent<bolubo::RankingNode>();
    EXPECT_EQ(first.m_rankIcon->sprite, engine::art::kRankMedal[0]);
    EXPECT_TRUE(first.m_rankIcon->gameObject().activeSelf());

    TapOn(DialogOkButton());
    const bolubo::RankingNode& own = OwnPanel();
    EXPECT_TRUE(own.m_rankstr->gameObject().activeSelf());
    EXPECT_EQ(own.m_rankstr->sprite, engine::art::kRankSuffix[0]);
    // Digit slots count from the units up: rank 1 puts a 1 in slot 0, and 5000 puts its 5 in slot
    // 3.
    EXPECT_EQ(own.m_rankDigit[0]->sprite, engine::art::kScoreDigit[1]);
    EXPECT_EQ(own.m_scoreDigit[3]->sprite, engine::art::kScoreDigit[5]);
    EXPECT_EQ(server.Board().front().value, 5000);
}

TEST_F(MyScoreVisit, ARefusedNameKeepsTheEntryOpenUntilItIsCorrected) {
    SaveData::SetInt(SaveKey::HighScore, 70);
    SaveData::SetString(SaveKey::UserName, "No Name");
    SaveData::Save();
    Visit();
    ASSERT_TRUE(RunUntil([&] { return ListShown(); }, 10s)) << DialogMessage();
    TapOn("SendScoreButton");
    auto* field = engine::GameObject::Find("NameField")->GetComponent<engine::InputField>();
    EXPECT_EQ(field->text, "No Name");
    // Three spaces make a name that is not empty but has nothing left once outer spaces are
    // removed.
    field->text = "   ";
    TapOn("InputNameOKButton");
    ASSERT_TRUE(RunUntil([&] { return Shown("ErrorNameText"); }, 10s));
    EXPECT_TRUE(Shown("EnterYourName"));
    EXPECT_FALSE(Shown("ReturnButton"));
    EXPECT_FALSE(Manager()->m_isInputName);
    EXPECT_TRUE(DialogMessage().empty());
    EXPECT_TRUE(server.Board().empty()) << "nothing was sent after the refused name";

    field->text = "Ken";
    // The panel has stayed open, so the same field is used again without another tap on
    // SendScoreButton.
    TapOn("InputNameOKButton");
    EXPECT_FALSE(Shown("ErrorNameText"));
    ASSERT_TRUE(RunUntil([&] { return !DialogMessage().empty(); }, 10s));
    EXPECT_EQ(DialogMessage(), "Ranked No 1 !");
    ASSERT_EQ(server.Board().size(), 1u);
    EXPECT_EQ(server.Board().front().displayName, "Ken");
}

TEST_F(MyScoreVisit, ReturnClosesTheNamePanelFirstThenLeavesForTheTitle) {
    Visit();
    ASSERT_TRUE(RunUntil([&] { return ListShown(); }, 10s)) << DialogMessage();
    TapOn("SendScoreButton");
    EXPECT_TRUE(Shown("EnterYourName"));
    EXPECT_FALSE(Shown("SendScoreButton"));
    TapOn("ReturnButton");
    EXPECT_FALSE(Shown("EnterYourName"));
    EXPECT_TRUE(Shown("SendScoreButton"));
    EXPECT_EQ(ActiveScene(), GameData::Scene_Score);
    TapOn("ReturnButton");
    EXPECT_EQ(ActiveScene(), GameData::Scene_Title);
}

}  // namespace
}  // namespace myscore_test
