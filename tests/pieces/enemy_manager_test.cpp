// The enemy advance: speed choice, gliding and shifting, new rows, the ads poin's life.
#include <cmath>

#include "pieces/ads_poin.h"
#include "pieces_fixture.h"
#include "platform/animation.h"
#include "rules/animation_key.h"

using namespace piecestest;
using MOVE_TYPE = bolubo::EnemyManager::MOVE_TYPE;

namespace {

// Adds ways to put a poin at an exact height and to follow it through the grid while rows shift.
// Row numbers grow downwards while y grows upwards, so POIN_INTERVAL_Y is negative.
class EnemyTest : public PiecesTest {
protected:
    // Moves only the transform and leaves the grid cell as it is, so a poin's height can differ
    // from that of its slot. The cell must already hold an object.
    void SetY(int row, int column, float y) {
        engine::GameObject* poin = PoinAt(row, column);
        const engine::Vec3 p = poin->transform().position();
        poin->transform().SetPosition({p.x, y, 0});
    }
    // The row of an object in its column, or -1.
    int RowOf(engine::GameObject* poin, int column) const {
        // Both grids must agree: the object sits in the cell and the cell's code is not NONE. A
        // poin whose code was cleared counts as gone even if its object is still referenced.
        for (int r = 0; r < FieldData::FIELD_HEIGHT; ++r)
            if (PoinAt(r, column) == poin && FieldData::Field()(r, column) != FieldData::NONE) return r;
        return -1;
    }
    // Runs aiming frames until the object has moved down one row; the frames it took.
    int FramesForOneRow(engine::GameObject* poin, int column, int limit = 2000) {
        // A frame here is one IUpdate of the enemy manager alone; the generator and the backend do
        // not run. Any change of row ends the count, including a poin that vanished and now gives
        // -1, so callers that care check the row afterwards. Running into the limit also returns
        // -1.
        const int start = RowOf(poin, column);
        for (int frame = 1; frame <= limit; ++frame) {
            enemy().IUpdate();
            if (RowOf(poin, column) != start) return frame;
        }
        return -1;
    }
};

}  // namespace

// Only row 10 is filled, so each column's lowest poin is the one placed there. The expected
// seconds come from the table of the mode at the given level: 7.0 for normal at 0, 6.0 for expert
// at 10, 5.5 for score attack at 39. Racing takes 0.5 s whatever the level.
TEST_F(EnemyTest, AdvanceRacesUntilEveryColumnIsPastTheBorderLine) {
    const float border = FieldData::DEF_BODER_LINE;
    struct Case {
        const char* what;
        MODE_TYPE mode;
        int level;
        std::vector<float> heights;  // per column of row 10; NAN leaves the column empty
        float borderLine;
        MOVE_TYPE type;
        float seconds;
    };
    const float no = NAN;
    const std::vector<float> allBelow(9, 3.0f);
    std::vector<float> oneAbove = allBelow;
    // With the border line at 4.17, a poin at 3.0 is past it and one at 5.0 is not. This one
    // column of nine is enough to keep the whole mass racing.
    oneAbove[8] = 5.0f;
    // Empty columns normally mean racing. The case close to the player has eight of them and still
    // slows down, because -1.0 is below -0.8; at exactly -0.8 the comparison is strict and the
    // race goes on. Moving the border line three rows down puts 3.0 above it again.
    const Case cases[] = {
        {"far above", MODE_TYPE::NORMAL, 0, std::vector<float>(9, 9.0f), border, MOVE_TYPE::HIGH_SPEED, 0.5f},
        {"every column below", MODE_TYPE::NORMAL, 0, allBelow, border, MOVE_TYPE::DEFALUT_SPEED, 7.0f},
        {"one column above", MODE_TYPE::NORMAL, 0, oneAbove, border, MOVE_TYPE::HIGH_SPEED, 0.5f},
        {"an empty column", MODE_TYPE::NORMAL, 0, {3, 3, 3, 3, no, 3, 3, 3, 3}, border, MOVE_TYPE::HIGH_SPEED, 0.5f},
        {"close to the player", MODE_TYPE::SCORE_ATTACK, 39, {-1.0f, no, no, no, no, no, no, no, no}, border,
         MOVE_TYPE::DEFALUT_SPEED, 5.5f},
        {"exactly on -0.8 is not below it", MODE_TYPE::NORMAL, 0, {-0.8f, no, no, no, no, no, no, no, no}, border,
         MOVE_TYPE::HIGH_SPEED, 0.5f},
        {"expert table", MODE_TYPE::EXPERT, 10, allBelow, border, MOVE_TYPE::DEFALUT_SPEED, 6.0f},
        {"the border line three rows down", MODE_TYPE::NORMAL, 0, allBelow, border + 3 * FieldData::POIN_INTERVAL_Y,
         MOVE_TYPE::HIGH_SPEED, 0.5f},
    };
    for (const Case& c : cases) {
        // The field, mode, level and border line are all shared state, so every case sets them
        // anew instead of inheriting them from the case before.
        FieldData::Initialize();
        GameData::ModeType = c.mode;
        user().UserLevel = c.level;
        FieldData::BORDER_LINE_Y = c.borderLine;
        for (int column = 0; column < 9; ++column) {
            if (std::isnan(c.heights[static_cast<size_t>(column)])) continue;
            // The poin has to be created first, since SetY moves whatever object the cell holds.
            generator().SetFieldPoins(10, column, FieldData::OJAMA);
            SetY(10, column, c.heights[static_cast<size_t>(column)]);
        }
        // The type is chosen before the speed, because the time checked below is the one that
        // belongs to that type.
        enemy().ChangeMoveType();
        enemy().ChangeMoveSpeed();
        EXPECT_EQ(enemy().moveType(), c.type) << c.what;
        EXPECT_FLOAT_EQ(enemy().moveTime(), c.seconds) << c.what;
    }
}

TEST_F(EnemyTest, ShallowMassStepsFastThenAtTheLevelSpeed) {
    GameData::ModeType = MODE_TYPE::NORMAL;
    Paint({"ooooooooo", "ooooooooo", "ooooooooo"});
    engine::GameObject* bottom = PoinAt(2, 0);
    std::vector<int> steps;
    // Eight steps take the bottom poin from row 2 to row 10, and each entry is the number of
    // frames one row took.
    for (int i = 0; i < 8; ++i) steps.push_back(FramesForOneRow(bottom, 0));
    // Rows 2 to 7 lie above the border line (4.17): 0.5 s a row, and one frame to shift.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(steps[static_cast<size_t>(i)], 31, 1) << "step " << i;
    // The sixth step crosses the line and slows down on the way.
    EXPECT_GT(steps[5], 40);
    // A step run wholly at the fast pace takes about 31 frames and one wholly at the slow pace
    // about 421, so a count in between shows that the speed changed during the glide.
    EXPECT_LT(steps[5], 420);
    // Past the line: 7 s a row at level index 0.
    EXPECT_NEAR(steps[6], 421, 1);
    // 7 s at 60 frames a second is 420 frames, plus one for the shift.
    EXPECT_NEAR(steps[7], 421, 1);
    EXPECT_EQ(enemy().moveType(), MOVE_TYPE::DEFALUT_SPEED);
    // At rest on its slot between steps.
    const engine::Vec2 slot = FieldData::FieldPos()(RowOf(bottom, 0), 0);
    EXPECT_NEAR(bottom->transform().position().y, slot.y, 1e-4f);
}

TEST_F(EnemyTest, GlideKeepsEveryRunTogetherAndEveryGapItsSize) {
    // Column 0 gets a run in rows 10 to 12, a gap in rows 13 and 14, and a second run in rows 15
    // and 16. Both runs must move as one, so the gap stays two rows high.
    Paint({"R", "B", "G", ".", ".", "Y", "o"}, 10);
    engine::GameObject* top = PoinAt(10, 0);
    engine::GameObject* lower = PoinAt(15, 0);
    for (int step = 1; step <= 3; ++step) {
        // Fifteen frames are fewer than even a fast step needs, so the poins hang between slots
        // while the grid still has their old rows. In step 1 the top poin is therefore still
        // looked up at row 10, which is 9 + step.
        for (int frame = 0; frame < 15; ++frame) enemy().IUpdate();  // mid-glide
        const float spacing = -FieldData::POIN_INTERVAL_Y;
        EXPECT_NEAR(PoinAt(9 + step, 0)->transform().position().y - PoinAt(10 + step, 0)->transform().position().y, spacing, 1e-4f);
        EXPECT_NEAR(YAt(14 + step, 0) - YAt(15 + step, 0), spacing, 1e-4f);
        // Finishes the step begun above, after which the grid rows are one higher.
        FramesForOneRow(top, 0);
        EXPECT_EQ(RowOf(top, 0), 10 + step);
        EXPECT_EQ(RowOf(lower, 0), 15 + step);
        EXPECT_EQ(FieldData::Field()(13 + step, 0), FieldData::NONE);
        EXPECT_EQ(FieldData::Field()(14 + step, 0), FieldData::NONE);
        // The sorting order is tied to the row, so each shift has to write it again.
        EXPECT_EQ(PoinAt(10 + step, 0)->GetComponent<engine::SpriteRenderer>()->sortingOrder, 10 + step);
    }
}

// The bottom row has no row below it: a poin there must stay, and nothing may read past it.
TEST_F(EnemyTest, BottomRowPoinStaysAndNothingReadsBelowTheGrid) {
    // Column 0 is filled in both of the last two rows, column 1 only in the very last one. That
    // gives one poin resting on another and one with nothing above it, and neither has anywhere to
    // go.
    const int last = FieldData::FIELD_HEIGHT - 1;
    Paint({"o.", "oo"}, last - 1);
    engine::GameObject* alone = PoinAt(last, 1);
    const engine::Vec2 slot = FieldData::FieldPos()(last, 1);
    for (int i = 0; i < 100; ++i) {
        // The steps of an advance are called directly, so ShiftRows and RevisePos meet the bottom
        // row even though IsMove has already answered no.
        EXPECT_FALSE(enemy().IsMove());
        enemy().ShiftRows();
        enemy().RevisePos();
    }
    EXPECT_EQ(PoinAt(last, 1), alone);
    EXPECT_NEAR(alone->transform().position().y, slot.y, 1e-5f);
    EXPECT_EQ(FieldData::Field()(last - 1, 0), FieldData::OJAMA);
    EXPECT_EQ(FieldData::Field()(last, 0), FieldData::OJAMA);
}

TEST_F(EnemyTest, NewRowsComeInWhenTheCreatePointRowHasRoom) {
    generator().Begin();
    enemy().Begin();
    const int first = FieldData::FIRST_CREATE_VALUE;
    for (int r = 0; r < first - 2; ++r)
        for (int c = 0; c < 9; ++c) ASSERT_NE(FieldData::Field()(r, c), FieldData::NONE) << FieldText(first);
    // The marker starts in the top row and so counts the shifts: after step n it must be in row n,
    // and whatever lies above it came in later.
    engine::GameObject* marker = PoinAt(0, 0);
    for (int step = 1; step <= 6; ++step) {
        // The round loop tops the stock up on its own frames.
        for (int frame = 0; frame < 500 && RowOf(marker, 0) == step - 1; ++frame) {
            generator().IUpdate();
            enemy().IUpdate();
        }
        // The wait ends when the marker leaves its row or after 500 frames, which is more than a
        // slow step of 421. This check tells a proper shift from a timeout or a lost marker.
        ASSERT_EQ(RowOf(marker, 0), step) << "step " << step;
        // Rows come in as a batch of CREATE_VALUE once that many shifts have made room. Between
        // batches, the top step % CREATE_VALUE rows must still be empty.
        const bool refilled = step % FieldData::CREATE_VALUE == 0;
        for (int r = 0; r < FieldData::CREATE_VALUE; ++r) {
            bool full = true, empty = true;
            // Each cell disproves one of the two flags: an empty cell clears full, a filled one
            // clears empty. A partly filled row clears both and fails either expectation.
            for (int c = 0; c < 9; ++c) (FieldData::Field()(r, c) == FieldData::NONE ? full : empty) = false;
            if (refilled) {
                EXPECT_TRUE(full) << "step " << step << "\n" << FieldText(6);
            } else if (r < step % FieldData::CREATE_VALUE) {
                EXPECT_TRUE(empty) << "step " << step << "\n" << FieldText(6);
            }
        }
    }
    // Objects and filled cells must balance, so no shift left an object behind and no refill made
    // one without a cell.
    EXPECT_EQ(LiveFieldObjects(), OccupiedCells());
}

TEST_F(EnemyTest, AdsPoinBecomesAnOjamaPoinAfterSixtyAimingSeconds) {
    // A standing mass: nothing glides and no rows come in.
    for (int r = 2; r < FieldData::FIELD_HEIGHT; ++r) Paint({"ooooooooo"}, r);
    // The ojama poin is taken out by hand, both its code and its object, so that the ads poin has
    // the cell to itself.
    FieldData::Field()(20, 4) = FieldData::NONE;
    engine::Destroy(PoinAt(20, 4));
    generator().SetFieldPoins(20, 4, FieldData::ADS);
    engine::GameObject* ads = PoinAt(20, 4);

    // Frames that are not aiming frames do not count.
    backend.Steps(4000);
    // 4000 frames are more than 66 seconds, which would have used up the whole minute if ordinary
    // frames counted.
    EXPECT_EQ(ads->GetComponent<bolubo::AdsPoin>()->m_seconds, 0);

    // A whole second is counted on the frame its 1/60 s steps reach 1.0, the 60th or the 61st.
    int frames = 0;
    while (FieldData::Field()(20, 4) == FieldData::ADS && frames < 5000) {
        enemy().IUpdate();
        ++frames;
        // Even if every second took 61 frames, 59 of them would be complete by now, so 58 is a
        // safe lower bound while the poin is still an ads poin.
        if (frames == 59 * 61) {
            EXPECT_GE(ads->GetComponent<bolubo::AdsPoin>()->m_seconds, 58);
        }
    }
    EXPECT_GE(frames, 60 * 60);
    EXPECT_LE(frames, 60 * 61);
    EXPECT_EQ(FieldData::Field()(20, 4), FieldData::OJAMA);
    // The poin is converted in place: the same object stays in the cell and only takes on the new
    // code and name.
    EXPECT_EQ(PoinAt(20, 4), ads);
    EXPECT_EQ(ads->name(), FieldData::OJAMA_POIN);
}

TEST_F(EnemyTest, RevisePosLinesEveryRunUpUnderItsTopPoin) {
    Paint({"R", "B", "G", ".", "Y", "o"}, 12);
    // The run in rows 12 to 14 gets its second poin 0.2 too low and its third 0.1 too high. The
    // run in rows 16 and 17 is moved to 0.0, with its lower poin at -2.0. Only the top poin of
    // each run is trusted, so 12 and 16 keep their heights and the others are measured from them.
    SetY(13, 0, YAt(13, 0) - 0.2f);
    SetY(14, 0, YAt(14, 0) + 0.1f);
    SetY(16, 0, 0.0f);
    SetY(17, 0, -2.0f);
    enemy().RevisePos();
    const float spacing = FieldData::POIN_INTERVAL_Y;
    EXPECT_NEAR(YAt(13, 0), YAt(12, 0) + spacing, 1e-5f);
    EXPECT_NEAR(YAt(14, 0), YAt(12, 0) + 2 * spacing, 1e-5f);
    EXPECT_NEAR(YAt(16, 0), 0.0f, 1e-5f) << "the run below the gap keeps its own top";
    EXPECT_NEAR(YAt(17, 0), spacing, 1e-5f);
}

TEST_F(EnemyTest, WalkSpeedReachesEveryEnemyPoinAndNoOther) {
    Paint({"RBo*$"}, 8);
    // The player's poin starts at the template's walk speed of 0.3 and must keep it, while the
    // same call takes a colour, an ojama, a block and an ads poin to 0.7.
    engine::GameObject* mine = generator().Create_MyPoin();
    mine->SetTag(FieldData::PLAYER_POIN_TAG);
    enemy().ChangeWalkAniSpeed(bolubo::AnimationKey::POIN_WALK_HIGH_SPEED);
    for (int c = 0; c < 5; ++c)
        EXPECT_FLOAT_EQ(PoinAt(8, c)->GetComponent<engine::Animator>()->GetFloat("WalkSpeed"), 0.7f);
    EXPECT_FLOAT_EQ(mine->GetComponent<engine::Animator>()->GetFloat("WalkSpeed"), 0.3f);
}
