// The two-phase clearing step: removal animations, chain count, score, level count, the
// level-up clear.
#include "rules/game_data.h"
#include "rules/round_fixture.h"

using namespace roundtest;
using bolubo::GameData;
using bolubo::MODE_TYPE;

namespace {

class Clearing : public RoundTest {
protected:
    // Reads the raw animator pointers, so it must be called while the poins still exist. The loop
    // below does so only at the start of a frame that is still in DELETE.
    bool AllRemoveFinished(const std::vector<engine::Animator*>& animators) const {
        for (const auto* a : animators)
            if (!GameData::FinishedAnim("Remove", a)) return false;
        return true;
    }
};

}  // namespace

TEST_F(Clearing, EndsOnTheFrameTheLastRemovalFinishes) {
    // One poin of the four gets its own clip length, so the step has to wait for the slowest
    // removal and not for the first or the last in the list.
    for (int slowest : {kRemoveFrames, 9, 20}) {
        SCOPED_TRACE(slowest);
        FieldData::Initialize();
        std::vector<engine::GameObject*> poins;
        for (int c = 0; c < 4; ++c) poins.push_back(Place(10, c, FieldData::BLUE, c == 2 ? slowest : kRemoveFrames));
        std::vector<engine::Animator*> animators;
        for (auto* p : poins) animators.push_back(p->GetComponent<engine::Animator>());
        // These references turn false once their object is destroyed, which lets the test watch
        // the poins' lifetime without touching freed objects.
        std::vector<engine::Ref<engine::GameObject>> refs(poins.begin(), poins.end());

        field().SetState(STATE::CHECK_CHAIN);
        field().CheckChain();
        ASSERT_EQ(field().state(), STATE::DELETE);

        int frame = 0;
        bool finishedAtCall = false;
        while (field().state() == STATE::DELETE && frame < 200) {
            ++frame;
            // Sampled before Delete, because Delete may end the step and give up the poins within
            // the same call. The value left after the loop belongs to the call that ended it.
            finishedAtCall = AllRemoveFinished(animators);
            field().Delete();
            if (field().state() == STATE::DELETE) {
                EXPECT_FALSE(finishedAtCall) << "still clearing at frame " << frame << " with every removal done";
                for (const auto& r : refs) EXPECT_TRUE(r) << "destroyed before the step ended";
            }
            backend.Step();
        }
        EXPECT_TRUE(finishedAtCall);
        // Phase one starts the removal; the clip of n frames then ends on frame n + 1.
        EXPECT_EQ(frame, slowest + 1);
        for (const auto& r : refs) EXPECT_FALSE(r) << "the cleared poins are destroyed with the step";
        // Tap mode goes through the free rise first. The next test shows flick mode going straight
        // to FALL.
        EXPECT_EQ(field().state(), STATE::MOVE_FALL);
        EXPECT_TRUE(field().deletePoins().empty());
        EXPECT_FALSE(field().isBeginDelete());
    }
}

TEST_F(Clearing, FlickModeHandsOverToTheFall) {
    GameData::InputType = bolubo::INPUT_TYPE::FLICK;
    Draw(10, {"YYYY"});
    field().SetState(STATE::CHECK_CHAIN);
    field().CheckChain();
    RunClearing();
    EXPECT_EQ(field().state(), STATE::FALL);
}

TEST_F(Clearing, ScoresTheWorkedExamples) {
    struct Case {
        const char* name;
        MODE_TYPE mode;
        int level;
        int chainBefore;
        std::string group;
        int score;
    };
    // Levels are stored from zero, so 10 means level 11 and 2 means level 3. The chain before the
    // clear is one less than the chain that scores: 1 makes a second clear. The expert case comes
    // to 1 x 3 x 200 + 200 = 800.
    const Case cases[] = {
        {"normal, level 1, first clear of four", MODE_TYPE::NORMAL, 0, 0, "RRRR", 10},
        {"score attack, level 11, second clear of five", MODE_TYPE::SCORE_ATTACK, 10, 1, "RRRRR", 1400},
        {"expert, level 3, first clear of six", MODE_TYPE::EXPERT, 2, 0, "RRRRRR", 1 * 3 * 200 + 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FieldData::Initialize();
        GameData::ModeType = c.mode;
        GameData::User().UserLevel = c.level;
        // Mode and level are set before this call and the chain after it. The expected values are
        // not running sums, so the score must start again from zero here.
        score().Initialize();
        score().SetChain(c.chainBefore);
        Draw(10, {c.group});
        field().SetState(STATE::CHECK_CHAIN);
        field().CheckChain();
        RunClearing();
        EXPECT_EQ(score().Score(), c.score);
    }
}

TEST_F(Clearing, ColourChainsCountObstructionPoinsTowardTheLevel) {
    Draw(10, {"oRRRR"});
    field().SetTotalDeletePoins(3);
    field().SetState(STATE::CHECK_CHAIN);
    field().CheckChain();
    RunClearing();
    // All five poins count: 3 + 5 = 8. Counting only the reds would give 7.
    EXPECT_EQ(field().totalDeletePoins(), 8);
    EXPECT_EQ(field().clearedPoinCount(), 5);
    EXPECT_EQ(field().longestChain(), 1);
}

TEST_F(Clearing, LevelUpClearTakesTheTwoTopChainRowsSilently) {
    const int s = FieldData::START_VALUE;
    score().Initialize();
    Draw(s, {"RB-o", "GY*", "PPPP"});
    field().SetTotalDeletePoins(4);
    // Taken before the clear, because the debt already grows inside SetDeleteLevelUp and not when
    // the removal ends.
    const int blocksOwed = generator().createSpecialBlockCount();
    field().SetDeleteLevelUp(2);
    ASSERT_EQ(field().state(), STATE::DELETE);
    EXPECT_TRUE(field().isDeleteLevelUp());
    // Rows 4 and 5 go whatever their colours, with no group needed. The four P in row 6 would
    // clear in a colour search but stay, since this path enters DELETE without one.
    EXPECT_EQ(Read(s, 3), (std::vector<std::string>{".........", ".........", "PPPP....."}));
    // The two special blocks it removes are owed again.
    EXPECT_EQ(generator().createSpecialBlockCount() - blocksOwed, 2);

    RunClearing();
    // The one sound is the one that belongs to a chain of 0. The seven poins removed add nothing
    // to score, chain or level count.
    EXPECT_EQ(Effects(), std::vector<std::string>{"ChainSE_5"});
    EXPECT_EQ(score().Chain(), 0) << "no chain is shown or counted";
    EXPECT_EQ(score().Score(), 0);
    EXPECT_EQ(field().totalDeletePoins(), 4) << "a level-up clear counts nothing toward the next level";
    EXPECT_EQ(field().clearedPoinCount(), 0);
    EXPECT_TRUE(backend.device.vibrations.empty());
}

TEST_F(Clearing, LevelUpClearOverEmptyRowsChangesNothing) {
    const int s = FieldData::START_VALUE;
    Draw(s + 2, {"RGB"});
    field().SetDeleteLevelUp(2);
    // The two rows in reach, 4 and 5, are empty, and the poins in row 6 are out of reach. With
    // nothing to remove, the flag must not stay up, and play goes on with CREATE.
    EXPECT_EQ(field().state(), STATE::CREATE);
    EXPECT_FALSE(field().isDeleteLevelUp());
    EXPECT_EQ(Read(s + 2, 1), std::vector<std::string>{"RGB......"});
}

TEST_F(Clearing, LevelUpClearStartsAtRowAboveOnceItHasComeDown) {
    const int s = FieldData::START_VALUE;
    Draw(s - 1, {"R", "G", "B"});
    MoveRowTo(s - 1, 6.5f);
    field().SetDeleteLevelUp(2);
    // With row 3 down at 6.5 the two rows taken are 3 and 4, which leaves B in row 5. Had it
    // stayed in its slot, rows 4 and 5 would have gone and R would be the one left.
    EXPECT_EQ(Read(s - 1, 3), (std::vector<std::string>{".........", ".........", "B........"}));
}
