// The field state machine: the game-over test, the level test, the round start and the order
// of the states through a throw.
#include "pieces/level_data.h"
#include "rules/round_fixture.h"

using namespace roundtest;
using bolubo::GAME_STATE;
using bolubo::GameData;
using bolubo::LevelData;
using bolubo::MODE_TYPE;

namespace {

// Steps the field by hand through IUpdate, so a test sees the game state that each call returns.
class FieldStateMachine : public RoundTest {
protected:
    // Puts n poins of row `row` (and the next rows) at y.
    void PlaceBelowLine(int n, float y, int row = 25) {
        // Fills nine columns and then wraps, so k = 9 lands in column 0 of the next row. The
        // colours alternate along the row and across the wrap, so no two neighbours match. Only
        // the transform is moved afterwards; the grid cell stays where Place put it.
        for (int k = 0; k < n; ++k) {
            auto* poin = Place(row + k / 9, k % 9, k % 2 ? FieldData::RED : FieldData::BLUE);
            auto p = poin->transform().position();
            poin->transform().SetPosition({p.x, y, 0});
        }
    }
    // Runs the machine frame by frame and lists each state it passes through.
    std::vector<STATE> Run(int frames) {
        // The list opens with the state before the first frame. The state is read once a frame,
        // after the backend's step, so a state entered and left within one frame does not appear.
        std::vector<STATE> seen{field().state()};
        for (int f = 0; f < frames; ++f) {
            field().IUpdate();
            backend.Step();
            if (field().state() != seen.back()) seen.push_back(field().state());
        }
        return seen;
    }
};

// A column hanging from row 2 (the grid passes never fill rows 0 and 1): four reds in rows 10
// to 13 and two poins under them.
std::vector<std::string> Column3() { return {"Y", "P", "Y", "P", "Y", "P", "Y", "P", "R", "R", "R", "R", "B", "G"}; }

}  // namespace

// The loss depends on how many poins hang below the line: nine here are allowed, and the tenth
// ends the round. Two decoys, one in row 0 and one exactly on the line, must not bring the count
// to ten.
TEST_F(FieldStateMachine, TheRoundIsLostOnTheFrameTheTenthPoinPassesTheLine) {
    auto* audio = bolubo::AudioManager::Instance();
    audio->PlayBGM(bolubo::AudioKey::MAIN_BGM);
    ASSERT_TRUE(engine::MusicPlayer::isPlaying());

    PlaceBelowLine(9, -5.2f);
    // Row 0 never counts, and a poin exactly on the line is not below it.
    auto* topRow = Place(0, 0, FieldData::GREEN);
    topRow->transform().SetPosition({0, -6.0f, 0});
    auto* onLine = Place(30, 0, FieldData::GREEN);
    onLine->transform().SetPosition({0, FieldData::GAME_OVER_LINE_Y, 0});
    EXPECT_TRUE(field().IsGamePlaying());
    EXPECT_EQ(field().IUpdate(), GAME_STATE::PLAY);
    EXPECT_TRUE(engine::MusicPlayer::isPlaying());

    // A drop of 0.001 is enough, because the comparison with the line is strict. This poin joins
    // the nine and makes ten.
    onLine->transform().SetPosition({0, FieldData::GAME_OVER_LINE_Y - 0.001f, 0});
    EXPECT_FALSE(field().IsGamePlaying());
    // FALL is set so that a step of the machine could show up as a change of state. The loss must
    // be found before the machine steps.
    field().SetState(STATE::FALL);
    EXPECT_EQ(field().IUpdate(), GAME_STATE::OVER);
    EXPECT_FALSE(engine::MusicPlayer::isPlaying()) << "the music stops with the round";
    EXPECT_EQ(field().state(), STATE::FALL) << "the machine does not step once the round is lost";
}

// A level costs 12 poins here, so 30 - 12 - 12 leaves 6 and the index goes from 0 to 2 in a single
// call. Both gains share one sound and one banner, and the level shown to the player stays at 0
// until that banner has ended.
TEST_F(FieldStateMachine, ThirtyPoinsAtTheFirstLevelGainTwoLevelsWithOneBanner) {
    GameData::ModeType = MODE_TYPE::NORMAL;
    field().SetTotalDeletePoins(30);
    EXPECT_EQ(field().IUpdate(), GAME_STATE::LEVEL_UP);
    EXPECT_EQ(field().levelUpIndex(), 2);
    EXPECT_EQ(field().GetTargetLevel(), 2);
    EXPECT_EQ(field().totalDeletePoins(), 6);
    EXPECT_EQ(field().state(), STATE::CREATE) << "the round loop finishes the level-up";
    EXPECT_EQ(CountEffect("LevelUpSE"), 1);
    EXPECT_FALSE(bolubo::ScoreManager::Instance()->IsLevelUpFinishedAnim()) << "the banner runs";
    EXPECT_EQ(GameData::User().UserLevel, 0) << "the shown level waits for the banner";
    EXPECT_EQ(GameData::User().UserClearLevel, 2) << "the stage modes record the level reached";
}

// GetNextState keeps subtracting the current level's threshold while the total covers it. From
// index 39 a total of 22 pays 12 and then 10, which ends at index 41 with 0 left. The result is 1
// however many levels were gained. Each row sets its own index and total, so the rows do not
// depend on one another.
TEST_F(FieldStateMachine, LevelTestTable) {
    struct Case {
        const char* name;
        int index, total;
        int result, indexAfter, totalAfter;
    };
    const Case cases[] = {
        {"short of the threshold", 0, 11, 0, 0, 11},
        {"exactly the threshold", 0, 12, 1, 1, 0},
        {"across the 40 boundary (12 then 10)", 39, 22, 1, 41, 0},
        {"several levels at once", 100, 20 + 20 + 5, 1, 102, 5},
        {"the top level takes no more", 198, 500, 1, 199, 500 - 80},
    };
    GameData::AdsFlg = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        field().SetLevelUpIndex(c.index);
        field().SetTotalDeletePoins(c.total);
        EXPECT_EQ(field().GetNextState(), c.result);
        EXPECT_EQ(field().levelUpIndex(), c.indexAfter);
        EXPECT_EQ(field().totalDeletePoins(), c.totalAfter);
    }
}

// At the top level the count no longer buys levels. The mark is off at 449 and on at 460 with the
// count kept, and 510 takes off 500, leaving 10 and hiding the mark again.
TEST_F(FieldStateMachine, TopLevelShowsTheMarkAt450AndStartsTheAdvertisementAt500) {
    auto* score = bolubo::ScoreManager::Instance();
    auto* mark = engine::GameObject::Create("NextAds");
    score->m_nextAdsUI = mark;
    mark->SetActive(false);
    field().SetLevelUpIndex(LevelData::MAX_LEVEL);

    field().SetTotalDeletePoins(449);
    EXPECT_EQ(field().GetNextState(), 0);
    EXPECT_FALSE(mark->activeSelf());
    field().SetTotalDeletePoins(460);
    EXPECT_EQ(field().GetNextState(), 0);
    EXPECT_TRUE(mark->activeSelf());
    EXPECT_EQ(field().totalDeletePoins(), 460);

    // Without the advertisement manager the round plays on; the count still drops by 500.
    field().SetTotalDeletePoins(510);
    EXPECT_EQ(field().GetNextState(), 0);
    EXPECT_FALSE(mark->activeSelf());
    EXPECT_EQ(field().totalDeletePoins(), 10);

    GameData::AdsFlg = false;
    // With advertisements off, 499 would be inside the range that showed the mark above, yet it
    // stays hidden and the count is untouched.
    field().SetTotalDeletePoins(499);
    EXPECT_EQ(field().GetNextState(), 0);
    EXPECT_FALSE(mark->activeSelf()) << "no mark with advertisements off";
    EXPECT_EQ(field().totalDeletePoins(), 499);
}

// A continued round takes UserLevel and ignores the chosen start, so 77 wins over 20. Otherwise a
// stage mode takes StartUserLevel, and score attack takes 0 unless the debug flag lets the start
// level through.
TEST_F(FieldStateMachine, TheStartingLevelDependsOnModeAndContinuation) {
    struct Case {
        const char* name;
        MODE_TYPE mode;
        bool debugLevel, continued;
        int userLevel, start;
        int expected;
    };
    const Case cases[] = {
        {"score attack starts at the first level", MODE_TYPE::SCORE_ATTACK, false, false, 50, 30, 0},
        {"score attack from the developer panel", MODE_TYPE::SCORE_ATTACK, true, false, 50, 30, 30},
        {"a stage mode starts at the chosen stage", MODE_TYPE::EXPERT, false, false, 50, 60, 60},
        {"a continued round keeps its level", MODE_TYPE::SCORE_ATTACK, false, true, 50, 30, 50},
        {"a continued stage round keeps its level", MODE_TYPE::NORMAL, false, true, 77, 20, 77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Begin writes UserLevel and clears RetryAdsFlg, so all five inputs are set again for each
        // row.
        GameData::ModeType = c.mode;
        GameData::DebugLevelFlg = c.debugLevel;
        GameData::RetryAdsFlg = c.continued;
        GameData::User().UserLevel = c.userLevel;
        GameData::User().StartUserLevel = c.start;
        field().Begin();
        EXPECT_EQ(GameData::User().UserLevel, c.expected);
        EXPECT_EQ(field().levelUpIndex(), c.expected);
        EXPECT_FALSE(GameData::RetryAdsFlg) << "the continuation is used up by the start";
    }
}

// The column fills rows 2 to 15, with alternating yellow and purple above the reds so that nothing
// else there forms a run. Once the reds in rows 10 to 13 are gone, B moves from row 14 to 10 and G
// from 15 to 11. The second pass through the fall and the chain check finds nothing more to clear,
// which leads on to CREATE.
TEST_F(FieldStateMachine, AThrowWalksTheStatesInTapMode) {
    // The thrown poin landed under a column of three reds: they clear, the poin below rises.
    Draw(2, Column3());
    field().SetState(STATE::MOVE);
    // The frame count is a generous limit. The machine waits in FLICK for a throw, so spare frames
    // add nothing to the list.
    const auto seen = Run(200);
    const std::vector<STATE> expected = {STATE::MOVE,      STATE::MOVE_FALL, STATE::FALL, STATE::CHECK_CHAIN,
                                         STATE::DELETE,    STATE::MOVE_FALL, STATE::FALL, STATE::CHECK_CHAIN,
                                         STATE::CREATE,    STATE::FLICK};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Read(10, 3), (std::vector<std::string>{"B........", "G........", "........."}));
}

// The same column and the same final grid, but in flick mode MOVE goes straight to FALL, and
// neither MOVE_FALL nor CHECK_CHAIN shows up between frames.
TEST_F(FieldStateMachine, AThrowWalksTheStatesInFlickMode) {
    GameData::InputType = bolubo::INPUT_TYPE::FLICK;
    Draw(2, Column3());
    field().SetState(STATE::MOVE);
    const auto seen = Run(200);
    const std::vector<STATE> expected = {STATE::MOVE, STATE::FALL, STATE::DELETE, STATE::FALL, STATE::CREATE, STATE::FLICK};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Read(10, 3), (std::vector<std::string>{"B........", "G........", "........."}));
}
