// Loose poins rising into the mass after a clear, in tap and in flick mode, and the cell a
// thrown poin settles in.
#include "platform/physics.h"
#include "rules/base_poin.h"
#include "rules/round_fixture.h"

using namespace roundtest;
using bolubo::GameData;
using bolubo::INPUT_TYPE;

namespace {

class Falling : public RoundTest {
protected:
    float SlotY(int row) const { return FieldData::FieldPos()(row, 0).y; }
    float Y(int row, int column = 0) const { return FieldData::Poins()(row, column)->transform().position().y; }
    // Gives the object itself and not its colour, so a test can follow one poin from cell to cell.
    engine::GameObject* At(int row, int column = 0) const { return FieldData::Poins()(row, column).get(); }
    bool FallPose(engine::GameObject* poin) const { return poin->GetComponent<engine::Animator>()->GetBool("Fall"); }

    // Tap mode: runs the rise until it hands over to the grid passes; returns its frames.
    int RunRise() {
        field().SetState(STATE::MOVE_FALL);
        for (int frame = 1; frame < 600; ++frame) {
            field().MoveFall();
            backend.Step();
            if (field().state() != STATE::MOVE_FALL) return frame;
        }
        // Reached after 599 frames without leaving MOVE_FALL, so a rise that never ends fails the
        // caller's checks instead of hanging.
        return -1;
    }
};

// A column whose neighbours never match it: no group forms while it settles.
std::vector<std::string> Column(const std::string& cells) {
    // Each character becomes a row of one cell in column 0, and a '.' leaves a gap in the column.
    std::vector<std::string> rows;
    for (char c : cells) rows.push_back(std::string(1, c));
    return rows;
}

}  // namespace

TEST_F(Falling, TapModeClosesAGapOfOneRow) {
    Draw(0, Column("RBGYPR.BGY"));
    engine::GameObject* moving[] = {At(7), At(8), At(9)};
    RunRise();
    EXPECT_EQ(field().state(), STATE::FALL);
    // The rise has lifted the three poins by one row; the grid still holds them where they were.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(moving[k]->transform().position().y, SlotY(6 + k), 1e-4f);
    EXPECT_EQ(At(7), moving[0]);
    EXPECT_TRUE(FallPose(moving[0]));

    // The first pass brings the grid into line with the heights: the poins of rows 7 to 9 move to
    // 6 to 8 and drop the fall pose. It reports FALL because it moved something; only a pass that
    // moves nothing hands over to the search.
    field().Fall();
    EXPECT_EQ(At(6), moving[0]);
    EXPECT_EQ(At(8), moving[2]);
    EXPECT_EQ(At(9), nullptr);
    EXPECT_FALSE(FallPose(moving[0]));
    EXPECT_EQ(field().state(), STATE::FALL);
    field().Fall();
    EXPECT_EQ(field().state(), STATE::CHECK_CHAIN);
    std::vector<std::string> expected;
    // Read returns rows of the full width of nine, so each letter is followed by eight empty
    // cells.
    for (char c : std::string("RBGYPRBGY.")) expected.push_back(std::string(1, c) + "........");
    EXPECT_EQ(Read(0, 10), expected);
}

TEST_F(Falling, TapModeGapOfThreeRowsTakesOneRiseAndThreePasses) {
    Draw(0, Column("RBGYPR...BGY"));
    engine::GameObject* top = At(9);
    engine::GameObject* hanging = At(11);
    RunRise();
    EXPECT_NEAR(top->transform().position().y, SlotY(6), 1e-4f) << "the rise covers all three rows";
    EXPECT_NEAR(hanging->transform().position().y, SlotY(8), 1e-4f) << "the poins below are pulled along";
    // Speed and time are back at their starting values once the rise is over, so the next rise
    // speeds up from the beginning again.
    EXPECT_EQ(field().moveSpeed(), FieldManager::MIN_FALL_SPD);
    EXPECT_EQ(field().elapsedTime(), 0.0f);

    for (int pass = 1; pass <= 3; ++pass) {
        field().Fall();
        EXPECT_EQ(field().state(), STATE::FALL) << "pass " << pass;
        // Heights were settled in one go, but the grid catches up one row per pass: the top poin
        // goes from row 9 to 8, 7 and 6. The fourth pass finds nothing to move.
        EXPECT_EQ(At(9 - pass), top);
    }
    field().Fall();
    EXPECT_EQ(field().state(), STATE::CHECK_CHAIN);
    EXPECT_EQ(At(6), top);
    EXPECT_EQ(At(8), hanging);
}

TEST_F(Falling, TheRiseAcceleratesOverOneSecondThenHoldsItsTopSpeed) {
    Draw(0, Column("RBGY"));
    // Rows 4 to 23 are empty, which gives a rise of twenty rows. A short gap would close before
    // the top speed is reached.
    Draw(24, Column("PR"));
    field().SetState(STATE::MOVE_FALL);
    field().MoveFall();
    // The speed is raised within the first frame already: 5 + 15 / 60 = 5.25. On this slope one
    // full second gives 5 + 15 = 20.
    EXPECT_FLOAT_EQ(field().moveSpeed(), 5.0f + 15.0f / 60.0f);
    float lastY = At(24)->transform().position().y;
    // Sixty added float steps of 1/60 can land just under one second, so the loop runs to frame 61
    // before the top speed is checked.
    for (int frame = 2; frame <= 61; ++frame) {
        field().MoveFall();
        ASSERT_EQ(field().state(), STATE::MOVE_FALL) << "a rise of twenty rows outlasts a second";
    }
    EXPECT_FLOAT_EQ(field().moveSpeed(), FieldManager::MAX_FALL_SPD);
    // Read again so that the difference below covers exactly one frame at top speed.
    lastY = At(24)->transform().position().y;
    field().MoveFall();
    EXPECT_NEAR(At(24)->transform().position().y - lastY, FieldManager::MAX_FALL_SPD / 60.0f, 1e-4f);
    EXPECT_FLOAT_EQ(field().moveSpeed(), FieldManager::MAX_FALL_SPD);
}

TEST_F(Falling, FlickModeRisesOneRowAtATimeAndSearchesAfterEachPass) {
    GameData::InputType = INPUT_TYPE::FLICK;
    // Column 1 stands still and gives the rows their heights; column 0 has a gap of two.
    Draw(0, {"RB", "BG", "GY", "YP", "PR", "RB", "..", ".Y", "BP", "GR"});
    Draw(6, {".G"});
    engine::GameObject* top = At(8);
    engine::GameObject* below = At(9);
    field().SetState(STATE::FALL);

    int frames = 0;
    // Ends as soon as the grid moves the top poin out of row 8, so the checks below see the field
    // right after the first pass.
    while (field().state() == STATE::FALL && At(8) == top && frames < 300) {
        field().Fall();
        backend.Step();
        ++frames;
    }
    // The first rise stopped at the height of row 7, not at its target one row under row 5.
    EXPECT_EQ(At(7), top);
    EXPECT_NEAR(top->transform().position().y, SlotY(7), 1e-4f);
    EXPECT_NEAR(below->transform().position().y, SlotY(8), 1e-4f);
    EXPECT_EQ(field().state(), STATE::FALL) << "the pass moved something: search again";

    // The frame counter is not reset, so 600 is the limit for both rises together. The second rise
    // brings the poins from rows 7 and 8 to 6 and 7.
    while (field().state() == STATE::FALL && frames < 600) {
        field().Fall();
        backend.Step();
        ++frames;
    }
    // The loop calls nothing but Fall, yet the state ends at CREATE: in flick mode the search runs
    // as part of the fall. Tap mode stops at CHECK_CHAIN and leaves the search to the caller.
    EXPECT_EQ(field().state(), STATE::CREATE);
    EXPECT_EQ(At(6), top);
    EXPECT_EQ(At(7), below);
    EXPECT_EQ(At(8), nullptr);
    EXPECT_NEAR(top->transform().position().y, SlotY(6), 1e-4f);
    EXPECT_FALSE(FallPose(top));
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_FALSE(field().fallFlg(r, c));
}

TEST_F(Falling, FlickModeClearsAGroupThatTheFallBuilt) {
    GameData::InputType = INPUT_TYPE::FLICK;
    Draw(0, Column("BGYP"));
    // The reds stand in rows 5 to 8, under the gap that row 4 leaves in column 0.
    Draw(5, Column("RRRR"));
    Draw(4, {".B"});
    field().SetState(STATE::FALL);
    for (int frame = 0; frame < 300 && field().state() == STATE::FALL; ++frame) {
        field().Fall();
        backend.Step();
    }
    // DELETE is reached without a call to CheckChain here, so the search inside the flick fall has
    // found the four reds.
    EXPECT_EQ(field().state(), STATE::DELETE);
    EXPECT_EQ(field().deletePoins().size(), 4u);
}

TEST(SettlingCell, NearestEmptySlotWithTiesToTheUpperRowThenTheLeft) {
    // This test has no fixture and moves the slots themselves, so it resets the statics before and
    // after. Otherwise later tests could meet the altered positions.
    bolubo::FieldData::ResetStatics();
    FieldData::Initialize();
    auto& field = FieldData::Field();
    auto& slots = FieldData::FieldPos();
    struct Case {
        const char* name;
        bolubo::CellIndex a, b;  // the only empty cells, in walking order
        engine::Vec2 slotA, slotB, pos;
        bolubo::CellIndex expected;
    };
    // The walk goes row by row from the left, and a later cell wins only when strictly nearer. In
    // the second case both slots are 2 away, so row 10 wins although its cell lies further right.
    // In the third the distances are 2 and 1, so the later cell wins.
    const Case cases[] = {
        {"same row, equal distance", {10, 3}, {10, 4}, {0, 0}, {2, 0}, {1, 0}, {10, 3}},
        {"rows apart, equal distance", {10, 4}, {11, 2}, {0, 2}, {0, -2}, {0, 0}, {10, 4}},
        {"the later cell strictly nearer", {10, 4}, {11, 2}, {0, 2}, {0, -1}, {0, 0}, {11, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Any occupied code would do here. Filling the field again also takes the cells of the
        // previous case, with their moved slots, out of the choice.
        field.Fill(FieldData::OJAMA);
        field(c.a.row, c.a.column) = FieldData::NONE;
        field(c.b.row, c.b.column) = FieldData::NONE;
        slots(c.a.row, c.a.column) = c.slotA;
        slots(c.b.row, c.b.column) = c.slotB;
        EXPECT_EQ(bolubo::BasePoin::NearestEmptyCell(c.pos), c.expected);
    }
    field.Fill(FieldData::RED);
    // A full field gives the same answer as an empty cell at (0, 0), so the result alone cannot
    // tell a caller that no cell was free.
    EXPECT_EQ(bolubo::BasePoin::NearestEmptyCell({0, 0}), (bolubo::CellIndex{0, 0})) << "a full field gives (0, 0)";
    bolubo::FieldData::ResetStatics();
}

TEST_F(Falling, OnlyAPlayerPoinTouchingTheFieldChoosesACell) {
    // Builds a poin that differs from the others only in its tag, so the tag is what decides in
    // the checks below. All of them share one slot, and the contacts are made by calling the
    // handler directly.
    auto makePoin = [](const char* tag) {
        auto* poin = engine::GameObject::Create("poin");
        poin->SetTag(tag);
        poin->transform().SetPosition(FieldData::FieldPos()(20, 4));
        return poin->AddComponent<engine::CircleCollider2D>(0.35f);
    };
    engine::CircleCollider2D* fieldPoin = makePoin(FieldData::ENEMY_POIN_TAG);
    engine::CircleCollider2D* stock = makePoin(FieldData::STOCK_POIN_TAG);

    auto* thrown = makePoin(FieldData::PLAYER_POIN_TAG)->gameObject().AddComponent<bolubo::BasePoin>();
    // The stock poin has to come first: once the field poin has set m_isHit, a contact that is
    // ignored could no longer be told from one that counts.
    thrown->OnTriggerEnter2D(*stock);
    EXPECT_FALSE(thrown->m_isHit) << "only a field poin stops a thrown one";
    thrown->OnTriggerEnter2D(*fieldPoin);
    EXPECT_TRUE(thrown->m_isHit);

    auto* settled = fieldPoin->gameObject().AddComponent<bolubo::BasePoin>();
    // The handler looks at both sides of the contact. The touched poin has the right tag, but the
    // one being asked is a field poin itself.
    settled->OnTriggerEnter2D(*makePoin(FieldData::ENEMY_POIN_TAG));
    EXPECT_FALSE(settled->m_isHit) << "a field poin touching the field chooses nothing";
}
