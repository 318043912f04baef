// The pair in tap input, scripted frame by frame through the pointer.
#include <gtest/gtest.h>

#include <algorithm>

#include "input_fixture.h"
#include "platform/animation.h"
#include "rules/animation_key.h"
#include "rules/field_data.h"
#include "rules/field_manager.h"

namespace bolubo::test {
namespace {

using engine::GameObject;
using engine::Vec2;

constexpr float kBelowPair = 1.1f;  // world units under the launch point: clear of a sub poin below
constexpr float kNear = 1e-3f;

float LaunchY() { return FieldData::CreateMyPoinPos().y; }
float BelowPairY() { return LaunchY() - kBelowPair; }

// Fixture for the two-poin throw in tap input. A test calls BootPair, moves the pointer through
// the base class helpers and reads the result from driver(), two() and the grid. Tests that loop
// over cases also call SetUp and TearDown themselves, inside the pair that gtest runs around the
// body, so both must tolerate being called twice in a row.
class PairTap : public InputStage {
protected:
    // The strings describe the field row by row from the top, one character per column. Left out,
    // they give a stage without field poins, where a column has to be filled before a throw can
    // succeed.
    void BootPair(std::vector<std::string> field = {}) {
        StageOptions o;
        o.throwType = THROW_TYPE::TWO;
        o.inputType = INPUT_TYPE::TAP;
        o.field = std::move(field);
        Boot(o);
    }
    // Steps until the flight ends (at most `frames`).
    void Land(int frames = 120) {
        // The count is tested before a step is made, so the loop stops in the frame that ends the
        // flight, and a second call on the same stage would return without stepping. The assertion
        // ends Land alone; the calling test carries on after it.
        for (int i = 0; i < frames && driver().throws == 0; ++i) Step();
        ASSERT_EQ(driver().throws, 1) << "the flight did not end";
    }
    // The list is held in a local so that begin and end belong to the same container.
    int EffectCount(const char* name) const {
        const auto effects = backend.audio.Effects();
        return static_cast<int>(std::count(effects.begin(), effects.end(), name));
    }
};

TEST_F(PairTap, DragsThatEndWithoutASwipeDoNotThrow) {
    BootPair();
    // Rows 0 to 3 of column 1 give the sideways drag something to hang from at its end. If that
    // release counted as a swipe, a throw would follow, so the missing throw is down to the
    // gesture.
    FillColumn(1, 4, FieldData::RED);
    const int before = CountPoins();
    struct Case {
        const char* what;
        Vec2 to;  // where the drag ends, world
    };
    const Case cases[] = {
        {"sideways", {SlotWorld(FieldData::FLICK_HEIGHT, 1).x, BelowPairY()}},
        {"up slowly, 15 pixels a frame", {SlotWorld(FieldData::FLICK_HEIGHT, 6).x, BelowPairY() + 2.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases run on one stage, so the start is read anew: the second drag begins in column
        // 1, where the first one left the pair.
        const Vec2 from = Screen(Pos(main()) + Vec2{0, -kBelowPair});
        const Vec2 to = Screen(c.to);
        // The longer axis sets the number of frames, rounded down and raised by one, which keeps
        // the speed at or below 15 pixels a frame. A drag of 100 pixels gives 6 + 1 = 7 frames of
        // about 14 pixels; a drag of zero length still gets one frame.
        DragTo(from, to, static_cast<int>(std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)) / 15.0f) + 1);
        Step(5);
        EXPECT_EQ(driver().phase, ThrowDriver::Phase::Aim);
        EXPECT_EQ(driver().throws, 0);
        // TOUCH separates a drag that was no swipe from a refused throw, which leaves the state at
        // NONE, as the next test shows.
        EXPECT_EQ(two().state(), PlayerController_Two::STATE::TOUCH);
        EXPECT_NEAR(Pos(main()).x, c.to.x, kNear) << "the pair stays at the released column";
        EXPECT_NEAR(Pos(main()).y, LaunchY(), kNear);
        EXPECT_EQ(CountPoins(), before);
    }
}

TEST_F(PairTap, SwipeUnderAColumnFilledToTheLaunchRowRefusesAVerticalPairButThrowsAHorizontalOne) {
    BootPair();
    const int launch = FieldData::FLICK_HEIGHT;
    FillColumn(4, launch, FieldData::BLUE);  // rows 0..18: the cell above the launch cell is filled
    // Column 5 is shorter on purpose. Once the pair lies flat, the main poin has no free row above
    // it in column 4 while the sub poin has rows 3 to 18 free, so the main poin is stopped first
    // and decides where both end.
    FillColumn(5, 3, FieldData::GREEN);
    const int before = CountPoins();
    ASSERT_EQ(two().angle(), POIN_ANGLE::ANGLE_0);

    Swipe(ColumnScreen(4, BelowPairY()));
    Step(3);
    EXPECT_EQ(driver().phase, ThrowDriver::Phase::Aim) << "the sub poin's launch cell is taken";
    EXPECT_EQ(two().state(), PlayerController_Two::STATE::NONE);
    // A refused throw must also drop the hold animation, or the poin in hand would go on looking
    // held with no finger on it.
    EXPECT_FALSE(main()->GetComponent<engine::Animator>()->GetBool(AnimationKey::POIN_HOLD));
    EXPECT_EQ(CountPoins(), before);
    EXPECT_EQ(EffectCount("PoinThrowSE"), 0);

    TurnTo(POIN_ANGLE::ANGLE_90);
    // The objects are remembered before the swipe because main() and sub() answer with the next
    // pair once the throw has landed.
    GameObject* thrownMain = main();
    GameObject* thrownSub = sub();
    GameObject* hanging = FieldData::Poins()(launch - 1, 4).get();
    Swipe(ColumnScreen(4, BelowPairY()));
    ASSERT_EQ(driver().phase, ThrowDriver::Phase::Flight);
    Land();

    EXPECT_EQ(Code(launch, 4), CodeOf(thrownMain)) << "the main poin ends in the launch row";
    EXPECT_EQ(Code(launch, 5), CodeOf(thrownSub));
    EXPECT_EQ(FieldData::Poins()(launch, 4).get(), thrownMain);
    EXPECT_EQ(FieldData::Poins()(launch, 5).get(), thrownSub);
    // World y grows upward while rows count downward, so POIN_INTERVAL_Y is negative: adding it to
    // a poin's y gives the place one row below.
    EXPECT_NEAR(Pos(thrownMain).y, Pos(hanging).y + FieldData::POIN_INTERVAL_Y, kNear) << "it led the flight";
    EXPECT_NEAR(Pos(thrownSub).y, Pos(thrownMain).y, kNear) << "the sub poin stops level with it";
    EXPECT_EQ(thrownMain->tag(), FieldData::ENEMY_POIN_TAG);
    EXPECT_EQ(EffectCount("PoinThrowSE"), 1);
    EXPECT_EQ(EffectCount("PoinHitSE"), 1);
    EXPECT_NE(main(), nullptr) << "the stock pair is in hand for the next throw";
    EXPECT_NE(main(), thrownMain);
}

// The poin with the shorter way up meets the field first and becomes the leader. With the launch
// row at 19, depths 10 and 3 leave the main poin 9 rows and the sub poin 16, so the main poin
// leads; swapped depths make the sub poin lead. In an upright pair the upper poin leads.
TEST_F(PairTap, TheNearerPoinLeadsTheFlightAndCarriesTheOther) {
    struct Case {
        const char* what;
        POIN_ANGLE angle;
        int mainDepth, subDepth;  // rows filled from the top in the main's and the sub's column
        bool mainLeads;
    };
    const Case cases[] = {
        {"vertical pair, sub above", POIN_ANGLE::ANGLE_0, 5, 5, false},
        {"vertical pair, sub below", POIN_ANGLE::ANGLE_180, 5, 5, true},
        {"horizontal, deeper column over the main poin", POIN_ANGLE::ANGLE_90, 10, 3, true},
        {"horizontal, deeper column over the sub poin", POIN_ANGLE::ANGLE_90, 3, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new stage for each case, since the throw before it has changed the grid, the throw
        // count and the pair in hand.
        SetUp();
        BootPair();
        const int column = 3;
        TurnTo(c.angle);
        const bool vertical = c.angle == POIN_ANGLE::ANGLE_0 || c.angle == POIN_ANGLE::ANGLE_180;
        FillColumn(column, c.mainDepth, FieldData::RED);
        // An upright pair shares one column, so subDepth is used for the flat pairs alone.
        if (!vertical) FillColumn(column + 1, c.subDepth, FieldData::YELLOW);
        GameObject* m = main();
        GameObject* s = sub();
        Swipe(ColumnScreen(column, BelowPairY()));
        ASSERT_EQ(driver().phase, ThrowDriver::Phase::Flight);
        GameObject* leader = c.mainLeads ? m : s;
        GameObject* follower = c.mainLeads ? s : m;
        EXPECT_EQ(leader->tag(), FieldData::PLAYER_POIN_TAG);
        // The follower is a child of the leader during the flight, so moving the leader's
        // transform carries both.
        EXPECT_EQ(&follower->transform().parent()->gameObject(), leader);
        Land();

        // The condition groups as (mainLeads or vertical). In the last case both are false, so the
        // leader flies in column 4, filled 10 deep, and must stop under the poin in row 9.
        const int leaderColumn = c.mainLeads || vertical ? column : column + 1;
        const int depth = leaderColumn == column ? c.mainDepth : c.subDepth;
        const Vec2 lowest = Pos(FieldData::Poins()(depth - 1, leaderColumn).get());
        EXPECT_NEAR(Pos(leader).y, lowest.y + FieldData::POIN_INTERVAL_Y, kNear);
        EXPECT_NEAR(Pos(leader).x, lowest.x, kNear);
        if (vertical) {
            // With the sub poin above, main minus sub is one negative interval; with it below, the
            // sign flips.
            const float below = c.angle == POIN_ANGLE::ANGLE_0 ? FieldData::POIN_INTERVAL_Y : -FieldData::POIN_INTERVAL_Y;
            EXPECT_NEAR(Pos(m).y - Pos(s).y, below, 0.01f) << "sub above main stays one row apart";
        } else {
            EXPECT_NEAR(Pos(follower).y, Pos(leader).y, kNear);
        }
        // Both join the grid in their launch cells; the settling step lifts them afterwards.
        const int launch = FieldData::FLICK_HEIGHT;
        EXPECT_EQ(FieldData::Poins()(launch, column).get(), m);
        // Rows count downward from the top: with launch row 19, a sub poin above the main one is
        // registered in row 18, one below in row 20 and one beside it in row 19.
        const int subRow = c.angle == POIN_ANGLE::ANGLE_0 ? launch - 1 : c.angle == POIN_ANGLE::ANGLE_180 ? launch + 1 : launch;
        EXPECT_EQ(FieldData::Poins()(subRow, vertical ? column : column + 1).get(), s);
        TearDown();
    }
}

TEST_F(PairTap, ASwipeWithNothingToHangFromThrowsNothing) {
    BootPair();
    Swipe(ColumnScreen(4, BelowPairY()));
    Step(3);
    EXPECT_EQ(driver().phase, ThrowDriver::Phase::Aim);
    EXPECT_EQ(two().state(), PlayerController_Two::STATE::NONE);
    EXPECT_EQ(CountPoins(), 0);
    EXPECT_NE(main(), nullptr);
}

// Where the sub poin stands next to the main poin, as a unit step, for each orientation.
Vec2 SubDirection(POIN_ANGLE a) {
    switch (a) {
        case POIN_ANGLE::ANGLE_0: return {0, 1};
        case POIN_ANGLE::ANGLE_90: return {1, 0};
        case POIN_ANGLE::ANGLE_180: return {0, -1};
        // ANGLE_270 arrives here: the sub poin is on the left.
        default: return {-1, 0};
    }
}

TEST_F(PairTap, FourShortTapsOnTheMainColumnTurnThePairBackToItsOrientation) {
    BootPair();
    const Vec2 start = Pos(main());
    const POIN_ANGLE expected[] = {POIN_ANGLE::ANGLE_90, POIN_ANGLE::ANGLE_180, POIN_ANGLE::ANGLE_270, POIN_ANGLE::ANGLE_0};
    for (POIN_ANGLE a : expected) {
        // The point is computed from the fixed start, so the four taps hit the same spot. The pair
        // shifts by 0.2 with the first one and stays there, instead of creeping 0.2 further with
        // each tap.
        PressRelease(Screen(start + Vec2{0.2f, -0.2f}), 3);  // within half a column of the main poin
        Step(2);
        ASSERT_EQ(two().angle(), a);
        // Normalizing leaves the direction alone to be compared, so the distance between the two
        // poins plays no part.
        const Vec2 d = (Pos(sub()) - Pos(main())).normalized();
        EXPECT_NEAR(d.x, SubDirection(a).x, kNear);
        EXPECT_NEAR(d.y, SubDirection(a).y, kNear);
        EXPECT_NEAR(Pos(main()).x, start.x + 0.2f, kNear) << "the pair follows the finger, it is not thrown";
    }
    EXPECT_EQ(driver().throws, 0);

    // The same short tap one column away only moves the pair there.
    const float nextColumn = SlotWorld(FieldData::FLICK_HEIGHT, ColumnAt(Pos(main()).x) + 1).x;
    // The press lasts three frames like the turning taps, so the column is what decides between
    // turning and moving.
    PressRelease(Screen({nextColumn, BelowPairY()}), 3);
    Step(2);
    EXPECT_EQ(two().angle(), POIN_ANGLE::ANGLE_0);
    EXPECT_NEAR(Pos(main()).x, nextColumn, kNear);

    // Held past 0.2 s on the main column, a tap is a drag and does not turn the pair.
    PressRelease(Screen(Pos(main())), 14);
    Step(2);
    EXPECT_EQ(two().angle(), POIN_ANGLE::ANGLE_0);
}

TEST_F(PairTap, TappingTheSubPoinOfARightPairSwapsTheRolesInPlace) {
    BootPair();
    TurnTo(POIN_ANGLE::ANGLE_90);
    GameObject* oldMain = main();
    GameObject* oldSub = sub();
    const Vec2 mainAt = Pos(oldMain), subAt = Pos(oldSub);
    PressRelease(Screen(subAt), 1);
    Step(2);
    // The poins stay in place and exchange roles. The new main poin is the right one and its sub
    // poin lies to its left, which is what ANGLE_270 means, so the angle has to change along with
    // the tags.
    EXPECT_EQ(two().angle(), POIN_ANGLE::ANGLE_270);
    EXPECT_EQ(main(), oldSub);
    EXPECT_EQ(sub(), oldMain);
    EXPECT_EQ(oldSub->tag(), FieldData::PLAYER_POIN_TAG);
    EXPECT_EQ(oldMain->tag(), FieldData::PLAYER_SUB_POIN_TAG);
    EXPECT_NEAR(Pos(oldMain).x, mainAt.x, kNear);
    EXPECT_NEAR(Pos(oldMain).y, mainAt.y, kNear);
    EXPECT_NEAR(Pos(oldSub).x, subAt.x, kNear);
    EXPECT_NEAR(Pos(oldSub).y, subAt.y, kNear);
    EXPECT_EQ(driver().throws, 0);
}

// The sub poin needs a column of its own in a flat pair, so the main poin stops one column short
// of the edge on that side. An upright pair may use the edge columns themselves.
TEST_F(PairTap, TheDraggedPairStopsAtTheEdgeColumns) {
    struct Case {
        const char* what;
        POIN_ANGLE angle;
        float pointerX;  // world
        int column;      // where the main poin stops
    };
    const int last = FieldData::FIELD_WIDTH - 1;
    const Case cases[] = {
        {"right pair to the right", POIN_ANGLE::ANGLE_90, 4.0f, last - 1},
        {"left pair to the left", POIN_ANGLE::ANGLE_270, -4.0f, 1},
        {"vertical pair to the right", POIN_ANGLE::ANGLE_0, 4.0f, last},
        {"vertical pair to the left", POIN_ANGLE::ANGLE_0, -4.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        BootPair();
        TurnTo(c.angle);
        const float slot = SlotWorld(0, c.column).x;
        const Vec2 from = Screen({Pos(main()).x, BelowPairY()});
        const Vec2 to = Screen({c.pointerX, BelowPairY()});
        // 21 held frames from i = 0 at the start to i = 20 at the target move the pointer in
        // twentieths of the way, so the clamp is met in the middle of a drag and not by a single
        // jump.
        for (int i = 0; i <= 20; ++i) Hold(from + (to - from) * (static_cast<float>(i) / 20.0f), 1);
        Hold(to, 2);
        EXPECT_NEAR(Pos(main()).x, slot, kNear) << "while held";
        const float lastSlot = SlotWorld(0, last).x, firstSlot = SlotWorld(0, 0).x;
        EXPECT_LE(Pos(sub()).x, lastSlot + kNear);
        EXPECT_GE(Pos(sub()).x, firstSlot - kNear);
        EXPECT_LE(two().m_stockFrameUI->transform().position().x, lastSlot + kNear);
        Release();
        Step(3);
        EXPECT_NEAR(Pos(main()).x, slot, kNear) << "after the release";
        TearDown();
    }
}

TEST_F(PairTap, GuideLinesMarkTheColumnsWhileDraggingAndTheHintStandsBesideTheResting) {
    BootPair();
    GameObject* line0 = two().m_flickLineUI[0].get();
    GameObject* line1 = two().m_flickLineUI[1].get();
    GameObject* hint = two().m_flickInstructionsUI.get();
    Step(2);
    EXPECT_TRUE(hint->activeSelf());
    EXPECT_NEAR(Pos(hint).x, Pos(main()).x + 0.25f, kNear);
    EXPECT_NEAR(Pos(hint).y, Pos(main()).y + 0.65f, kNear);

    Hold(ColumnScreen(2, BelowPairY()), 4);
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_TRUE(line0->activeSelf());
    EXPECT_FALSE(line1->activeSelf()) << "a vertical pair shares one column";
    EXPECT_NEAR(Pos(line0).x, SlotWorld(0, 2).x, kNear);
    Release();
    Step(2);
    EXPECT_FALSE(line0->activeSelf());

    TurnTo(POIN_ANGLE::ANGLE_90);
    Hold(ColumnScreen(5, BelowPairY()), 4);
    EXPECT_TRUE(line0->activeSelf());
    EXPECT_TRUE(line1->activeSelf());
    EXPECT_NEAR(Pos(line0).x, SlotWorld(0, 5).x, kNear);
    // The second line follows the sub poin, which is one column to the right of the main poin at
    // ANGLE_90.
    EXPECT_NEAR(Pos(line1).x, SlotWorld(0, 6).x, kNear);
    Release();
}

TEST_F(PairTap, ATouchOnASpecialBlockSetsItOffAndDoesNotAim) {
    BootPair({"RRRRRRRRR", "RRRR|RRRR", "BBBBBBBBB"});
    const Vec2 before = Pos(main());
    // The bar is the fifth character of the second string, hence row 1, column 4.
    PressRelease(Screen(SlotWorld(1, 4)), 3);
    Step(2);
    EXPECT_EQ(FieldManager::Instance()->state(), FieldManager::STATE::DELETE);
    EXPECT_NEAR(Pos(main()).x, before.x, kNear) << "the pair did not follow the touch";
    EXPECT_EQ(driver().throws, 0);
    EXPECT_EQ(two().angle(), POIN_ANGLE::ANGLE_0);
}

}  // namespace
}  // namespace bolubo::test
