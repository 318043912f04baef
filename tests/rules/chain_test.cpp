// Group search: which same-colour groups clear, which obstruction poins go with them, and which
// rows take part in chains.
#include "rules/round_fixture.h"

using namespace roundtest;
using bolubo::GameData;

namespace {

class ChainSearch : public RoundTest {};

// One drawing and whether its reds should clear. Cells not drawn are empty, so "RRR" stands for a
// row of nine with six empty cells behind it.
struct ShapeCase {
    const char* name;
    std::vector<std::string> rows;  // drawn from row 10 down
    bool clears;
};

}  // namespace

TEST_F(ChainSearch, GroupsTouchBySideNotByCorner) {
    // A group needs four cells joined by their sides. The zigzag clears because its two rows share
    // column 1. The two pairs do not, because columns 1 and 2 meet only at a corner. The last
    // drawing is a checkerboard with four of each colour, so every group in it has size one.
    const ShapeCase cases[] = {
        {"three in a row", {"RRR"}, false},
        {"four in a row", {"RRRR"}, true},
        {"an L of four", {"RRR", "R"}, true},
        {"a square", {"RR", "RR"}, true},
        {"a staircase of corners", {"R", ".R", "..R", "...R"}, false},
        {"two pairs touching at a corner", {"RR", "..RR"}, false},
        {"a zigzag joined by a side", {"RRB", "BRR"}, true},
        {"three of a colour among others", {"RBRB", "BRBR"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty field, because the reds of a case that does not clear would
        // still stand beside the next drawing.
        FieldData::Initialize();
        Draw(10, c.rows);
        const auto before = Read(10, static_cast<int>(c.rows.size()));
        field().SetState(STATE::CHECK_CHAIN);
        field().CheckChain();
        // A search that finds nothing hands over to CREATE, leaves the cells as drawn and lists
        // nothing. There is no DELETE step to run out, so the case ends here.
        if (!c.clears) {
            EXPECT_EQ(field().state(), STATE::CREATE);
            EXPECT_EQ(Read(10, static_cast<int>(c.rows.size())), before);
            EXPECT_TRUE(field().deletePoins().empty());
            continue;
        }
        EXPECT_EQ(field().state(), STATE::DELETE);
        // The search itself empties the cells, before any removal animation has run. From then
        // until the step ends, the poins are listed in deletePoins.
        for (const auto& row : Read(10, static_cast<int>(c.rows.size()))) EXPECT_EQ(row.find('R'), std::string::npos) << row;
        int reds = 0;
        for (const auto& row : c.rows) reds += static_cast<int>(std::count(row.begin(), row.end(), 'R'));
        EXPECT_EQ(static_cast<int>(field().deletePoins().size()), reds);
        RunClearing();
    }
}

TEST_F(ChainSearch, ObstructionPoinsGoOnlyWithAClearingGroup) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;  // from row 9
        std::vector<std::string> after;
        int listed;
    };
    // The listed count takes reds and obstruction poins together. "oRRRRo" gives 4 + 2 = 6. "RoR"
    // over "RRR" gives 5 + 1 = 6, although its obstruction poin has three red neighbours. The
    // undersized group lists 0 and keeps its neighbours.
    const Case cases[] = {
        {"both ends of a clearing row", {"", "oRRRRo"}, {".........", "........."}, 6},
        {"next to a group of three", {"", "oRRRo"}, {".........", "oRRRo...."}, 0},
        {"above and below", {".o", "RRRR", "...o"}, {".........", ".........", "........."}, 6},
        {"touching only a corner", {"", "RRRR", "....o"}, {".........", ".........", "....o...."}, 4},
        {"touching three cells of the group, listed once", {"", "RoR", "RRR"}, {".........", ".........", "........."}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FieldData::Initialize();
        Draw(9, c.rows);
        field().SetState(STATE::CHECK_CHAIN);
        field().CheckChain();
        EXPECT_EQ(Read(9, static_cast<int>(c.after.size())), c.after);
        EXPECT_EQ(static_cast<int>(field().deletePoins().size()), c.listed);
        // Only a case that listed something has entered DELETE and has a step to finish before the
        // next drawing.
        if (c.listed) RunClearing();
    }
}

TEST_F(ChainSearch, RowAboveStartValueJoinsOnceItsPoinsReachTheJudgmentLine) {
    const int s = FieldData::START_VALUE;
    ASSERT_EQ(s, 4);
    // A column of four whose top poin stands in row s - 1, still above the line (its slot is 7.37).
    Draw(s - 1, {"R", "R", "R", "R"});
    // Row numbers grow downward while y grows upward, so row s - 1 is the higher one. The rest of
    // the test depends on its slot starting above the line.
    ASSERT_GT(FieldData::FieldPos()(s - 1, 0).y, FieldData::JUDGMENT_LINE);
    EXPECT_EQ(field().StartChainFromNth(), s);
    int counter = 0;
    field().InitCheckedFlg();
    // The column comes before the row here, the reverse of the grid's (row, column). The walk
    // starts at row 4 and reaches rows 4, 5 and 6 but stops short of row 3, which makes 3 of the 4
    // reds.
    field().CheckAdjoiningCount(0, s, counter);
    EXPECT_EQ(counter, 3);
    // (A moving fall keeps the throw open, so the generator does not re-colour the column.)
    field().SetState(STATE::CHECK_CHAIN);
    field().SetIsFall(true);
    field().CheckChain();
    EXPECT_EQ(field().state(), STATE::CHECK_CHAIN) << "the group counts 3 while row s - 1 is above the line";
    EXPECT_TRUE(field().deletePoins().empty());

    // These two heights fix the comparison: a row just above the line is still out, a row exactly
    // on it is in. Changing that test to a strict one would break the second half.
    MoveRowTo(s - 1, FieldData::JUDGMENT_LINE + 0.001f);
    EXPECT_EQ(field().StartChainFromNth(), s);
    MoveRowTo(s - 1, FieldData::JUDGMENT_LINE);  // at the line counts
    EXPECT_EQ(field().StartChainFromNth(), s - 1);
    field().SetState(STATE::CHECK_CHAIN);
    // No cell has changed since the failed search. Only the height of row 3 has, and that alone
    // turns the count of 3 into a clearing 4.
    field().CheckChain();
    EXPECT_EQ(field().state(), STATE::DELETE);
    EXPECT_EQ(field().deletePoins().size(), 4u);
    EXPECT_EQ(Read(s - 1, 4), std::vector<std::string>(4, "........."));
}

TEST_F(ChainSearch, RowsAboveTheChainRowsKeepTheirObstructionPoinsAndGroups) {
    const int s = FieldData::START_VALUE;
    // Row s - 1 stays above the line: its obstruction poin and its reds are out of reach.
    Draw(s - 2, {"RRRR", "o...R", "RRRR"});
    field().SetState(STATE::CHECK_CHAIN);
    field().CheckChain();
    // The obstruction poin in row 3 sits directly on a clearing red of row 4 and still stays,
    // because the row limit applies to neighbours too. The four reds of row 2 would be a full
    // group if their row took part.
    EXPECT_EQ(Read(s - 2, 3), (std::vector<std::string>{"RRRR.....", "o...R....", "........."}));
    EXPECT_EQ(field().deletePoins().size(), 4u);
}

TEST_F(ChainSearch, AllCheckCountsOverTheWholeField) {
    Draw(1, {"R", "R", "R", "R"});  // rows 1..4
    int chainRows = 0, whole = 0;
    field().InitCheckedFlg();
    field().CheckAdjoiningCount(0, 4, chainRows);
    // The first walk has marked row 4. Without this reset the second walk would stop at its own
    // starting cell and count 0.
    field().InitCheckedFlg();
    field().AllCheck_AdjoiningCount(0, 4, whole);
    EXPECT_EQ(chainRows, 1);
    EXPECT_EQ(whole, 4);
    // Marks stay set between calls, so a group is counted at its first cell only.
    int again = 0;
    field().AllCheck_AdjoiningCount(0, 2, again);
    EXPECT_EQ(again, 0);
}

TEST_F(ChainSearch, TwoGroupsInOneStepAreOneChainStep) {
    score().Initialize();  // normal mode: multiplier 10
    Draw(10, {"RRRR.BBBB"});
    field().SetState(STATE::CHECK_CHAIN);
    field().CheckChain();
    ASSERT_EQ(field().state(), STATE::DELETE);
    EXPECT_EQ(field().deletePoins().size(), 8u);
    RunClearing();
    EXPECT_EQ(score().Chain(), 1);
    // Both colours clear in one pass, so the chain rises by one, not two. Scored apart at chain 1,
    // each four would earn 1 x (4 - 3) x 10 = 10, or 20 together instead of 50.
    EXPECT_EQ(field().totalDeletePoins(), 8);
    // Both groups were reported as one clear of eight: 1 x (8 - 3) x 10.
    EXPECT_EQ(score().Score(), 50);
}

// A fall that moved something buys one more search. The first call uses up the flag and stays in
// CHECK_CHAIN; the second finds the flag down and ends the throw.
TEST_F(ChainSearch, NothingFoundAfterAMovingFallSearchesAgain) {
    field().SetState(STATE::CHECK_CHAIN);
    field().SetIsFall(true);
    field().CheckChain();
    EXPECT_EQ(field().state(), STATE::CHECK_CHAIN);
    EXPECT_FALSE(field().isFall());
    field().CheckChain();
    EXPECT_EQ(field().state(), STATE::CREATE);
}

TEST_F(ChainSearch, LongChainsEarnThreeSpecialBlocksWhenTheThrowEnds) {
    struct Case {
        int chain;
        int extraBlocks;
    };
    // The bonus is a flat three blocks from chain 9 on, not one that grows with the chain: 9 and
    // 12 both give 3. A chain of exactly 50 gives none, while 51 gives three again.
    const Case cases[] = {{0, 0}, {8, 0}, {9, 3}, {12, 3}, {50, 0}, {51, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chain);
        // The count runs on from case to case, so each case compares against its own starting
        // value.
        const int before = generator().createSpecialBlockCount();
        score().SetChain(c.chain);
        field().SetState(STATE::CHECK_CHAIN);
        field().CheckChain();
        EXPECT_EQ(field().state(), STATE::CREATE);
        EXPECT_EQ(generator().createSpecialBlockCount() - before, c.extraBlocks);
    }
}

TEST(ChainFeedback, SoundAndVibrationByChainCount) {
    struct Case {
        int chain;
        const char* sound;
        int vibrationMs;
    };
    // Sound and vibration change at different counts: 5 and 6 share a sound but vibrate for 100
    // and 300. A chain of 0 maps to the same sound as 9 and above, without vibration.
    const Case cases[] = {
        {0, "ChainSE_5", 0}, {1, "ChainSE_1", 0},   {2, "ChainSE_1", 0},   {3, "ChainSE_2", 100},
        {4, "ChainSE_2", 100}, {5, "ChainSE_3", 100}, {6, "ChainSE_3", 300}, {7, "ChainSE_4", 300},
        {8, "ChainSE_4", 300}, {9, "ChainSE_5", 800}, {20, "ChainSE_5", 800}, {50, "ChainSE_5", 800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chain);
        EXPECT_EQ(FieldManager::ChainSEKey(c.chain), c.sound);
        EXPECT_EQ(FieldManager::ChainVibrationMs(c.chain), c.vibrationMs);
    }
}

TEST_F(ChainSearch, AClearingStepSoundsAndVibratesWithTheCountedChain) {
    struct Case {
        int chainBefore;
        const char* sound;
        std::vector<int> vibrations;
    };
    // The chain is raised before the feedback is chosen. Starting from 2, the step counts 3 and
    // gives ChainSE_2 with 100; the old count would give ChainSE_1 and no vibration.
    const Case cases[] = {{0, "ChainSE_1", {}}, {2, "ChainSE_2", {100}}, {5, "ChainSE_3", {300}}, {8, "ChainSE_5", {800}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chainBefore);
        FieldData::Initialize();
        // Recorded sounds and vibrations pile up, and the checks below compare whole lists, so
        // both are emptied for each case.
        backend.audio.events.clear();
        backend.device.vibrations.clear();
        score().SetChain(c.chainBefore);
        Draw(10, {"GGGG"});
        field().SetState(STATE::CHECK_CHAIN);
        field().CheckChain();
        RunClearing();
        EXPECT_EQ(score().Chain(), c.chainBefore + 1);
        EXPECT_EQ(Effects(), std::vector<std::string>{c.sound});
        EXPECT_EQ(backend.device.vibrations, c.vibrations);
    }
}

TEST_F(ChainSearch, PoinNamesMapToCellCodes) {
    EXPECT_EQ(FieldManager::GetPoinColor("red_poin(Clone)"), FieldData::RED);
    EXPECT_EQ(FieldManager::GetPoinColor("ojama_poin(Clone)"), FieldData::OJAMA);
    EXPECT_EQ(FieldManager::GetPoinColor("Diagonal_L_Block(Clone)"), FieldData::DIAGONAL_L);
    EXPECT_EQ(FieldManager::GetPoinColor("ads_poin(Clone)"), FieldData::ADS);
    // The name has to match in full, "(Clone)" included. An unknown name yields -1, which is no
    // cell code, and leaves a log entry.
    EXPECT_EQ(FieldManager::GetPoinColor("red_poin"), -1);
    EXPECT_TRUE(engine::Log::Contains("該当のポインが見つかりませんでした。"));
}
