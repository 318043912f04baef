// The pair in flick input: free dragging, the flick, the landing with its neighbour search.
#include <gtest/gtest.h>

#include "input_fixture.h"
#include "platform/animation.h"
#include "rules/animation_key.h"
#include "rules/base_poin.h"
#include "rules/field_data.h"
#include "rules/field_manager.h"

namespace bolubo::test {
namespace {

using engine::GameObject;
using engine::Vec2;

constexpr float kNear = 1e-3f;
// Pointer movement in the release frame, long enough to count as a flick in whichever direction it
// points.
constexpr float kFlickPixels = 40;

class PairFlick : public InputStage {
protected:
    void BootPair(std::vector<std::string> field = {}) {
        StageOptions o;
        o.throwType = THROW_TYPE::TWO;
        o.inputType = INPUT_TYPE::FLICK;
        o.field = std::move(field);
        Boot(o);
    }
    // Holds the pair under a column at the launch height and flings it straight up.
    void FlickUp(int column) {
        const Vec2 at = ColumnScreen(column, FieldData::CreateMyPoinPos().y);
        Flick(at, at + Vec2{0, kFlickPixels});
    }
    // Steps until the main poin of the pair in flight has touched the field.
    void UntilContact(GameObject* flying, int frames = 120) {
        auto* base = flying->GetComponent<BasePoin>();
        // Stops in the frame of the contact, before the landing is settled, which lets a test
        // change the field in between.
        for (int i = 0; i < frames && !base->m_isHit; ++i) Step();
        ASSERT_TRUE(base->m_isHit) << "the pair never touched the field";
    }
    void Land(int frames = 120) {
        // Waits for the first landing of the stage; once a throw has been counted it returns at
        // once, so it serves one flight per boot.
        for (int i = 0; i < frames && driver().throws == 0; ++i) Step();
        ASSERT_EQ(driver().throws, 1) << "the flight did not end";
    }
};

// Column 4 hangs five rows deep and column 5 six: the cell the main poin settles in, (5, 4),
// has poins above it and to its right.
const std::vector<std::string> kStep = {"BBBBBBBBB", "GGGGGGGGG", "RRRRRRRRR", "....YY...", "....PP...", ".....o..."};

TEST_F(PairFlick, AFlickedPairLandsBelowThePoinAboveWithItsSubPoinInTheFirstFreeNeighbour) {
    BootPair(kStep);
    // At 180 degrees the sub poin hangs below, so the main poin leads the way up and touches the
    // field first.
    ASSERT_EQ(two().angle(), POIN_ANGLE::ANGLE_180);
    GameObject* m = main();
    GameObject* s = sub();
    // Row 4 is the lowest poin of column 4, so the main poin should take (5, 4) and the sub poin
    // (6, 4).
    const Vec2 above = Pos(FieldData::Poins()(4, 4).get());
    FlickUp(4);
    ASSERT_EQ(driver().phase, ThrowDriver::Phase::Flight);
    Land();
    EXPECT_EQ(FieldData::Poins()(5, 4).get(), m);
    EXPECT_NEAR(Pos(m).x, above.x, kNear);
    EXPECT_NEAR(Pos(m).y, above.y + FieldData::POIN_INTERVAL_Y, kNear) << "directly below the upper poin";
    EXPECT_EQ(FieldData::Poins()(6, 4).get(), s) << "the sub poin below, its own orientation";
    EXPECT_NEAR(Pos(s).y, Pos(m).y + FieldData::POIN_INTERVAL_Y, kNear);
    // Landed poins take the field's tag, so from now on they count as part of the mass.
    EXPECT_EQ(m->tag(), FieldData::ENEMY_POIN_TAG);
    EXPECT_EQ(s->tag(), FieldData::ENEMY_POIN_TAG);
    EXPECT_TRUE(backend.audio.Effects().empty()) << "flick throws play no sound";
}

TEST_F(PairFlick, TheNeighbourSearchTurnsThroughTheFourDirectionsOnceAndThenGivesUp) {
    struct Case {
        const char* what;
        int column;                                    // where the pair flies up
        // These cells cannot be drawn beforehand, because a poin there would stand in the way of
        // the pair flying up.
        std::vector<std::pair<int, int>> filledLate;   // cells filled between the contact and the landing
        bool subPlaced;
        std::pair<int, int> subCell;
        POIN_ANGLE angle;                              // the orientation the search ends in
    };
    const Case cases[] = {
        {"below taken: left", 4, {{6, 4}}, true, {5, 3}, POIN_ANGLE::ANGLE_270},
        {"below and left taken: all four tried", 4, {{6, 4}, {5, 3}}, false, {}, POIN_ANGLE::ANGLE_90},
        {"left leaves the grid", 0, {{6, 0}}, false, {}, POIN_ANGLE::ANGLE_270},
    };
    // The search starts with the pair's own direction, below, and goes on through left, above and
    // right. With (6, 4) and (5, 3) filled, the poins at (4, 4) and (5, 5) block the rest and it
    // ends at 90 degrees. In column 0 the step to the left would be column -1, so it gives up
    // there, at 270 degrees, without trying the others.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        std::vector<std::string> field = kStep;
        // Rebuilds the step under the chosen column: five poins deep here and six in the next, so
        // the main poin settles in row 5 with its right-hand neighbour taken. For column 0 this
        // puts the taller part in column 1.
        field[3][c.column] = field[4][c.column] = 'Y';
        field[4][c.column + 1] = 'P';
        field[5][c.column + 1] = 'o';
        BootPair(field);
        driver().autoNext = false;  // the next pair would reset the orientation
        GameObject* m = main();
        // A Ref turns false once its object is destroyed, which a plain pointer could not show.
        const engine::Ref<GameObject> s = sub();
        FlickUp(c.column);
        UntilContact(m);
        for (auto [r, col] : c.filledLate) Put(r, col, FieldData::PURPLE);
        // Counted after the late cells are filled, so the difference at the end comes from the
        // pair alone: two if both poins land, one if the sub poin is removed.
        const int before = CountPoins();
        // Contact has already happened, so the landing must follow within three frames.
        Land(3);
        EXPECT_EQ(FieldData::Poins()(5, c.column).get(), m);
        EXPECT_EQ(two().angle(), c.angle);
        if (c.subPlaced) {
            EXPECT_EQ(FieldData::Poins()(c.subCell.first, c.subCell.second).get(), s.get());
            EXPECT_EQ(CountPoins(), before + 2);
        } else {
            EXPECT_FALSE(s) << "a sub poin with no free neighbour is removed";
            EXPECT_EQ(CountPoins(), before + 1);
        }
        TearDown();
    }
}

// A pair let go without a flick would hang where the finger left it while the mass comes down.
TEST_F(PairFlick, AReleaseWithoutAFlickPutsThePairBackInItsPlaceOnTheLaunchRow) {
    struct Case {
        const char* what;
        Vec2 heldAt;  // screen pixels
        Vec2 move;    // pointer movement in the release frame
    };
    // The second case moves 30 pixels upwards, a distance that throws elsewhere; starting from y =
    // 15 near the bottom edge is what makes it no flick.
    const Case cases[] = {
        {"no movement in the release frame", {}, {0, 0}},
        {"last held within 20 pixels of the bottom edge", {700, 15}, {0, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        BootPair(kStep);
        const Vec2 home = Pos(main());
        const Vec2 subOffset = Pos(sub()) - home;
        // A default heldAt stands for no fixed pixel, and the test then holds at a world point
        // clear of the field.
        const Vec2 at = c.heldAt == Vec2{} ? Screen({1.0f, -2.0f}) : c.heldAt;
        Hold(at, 4);
        // Makes sure the pair really left its place; otherwise finding it there afterwards would
        // prove nothing.
        ASSERT_GT(Vec2::Distance(Pos(main()), home), 0.5f) << "the pair followed the finger";
        Flick(at, at + c.move, 1);
        Step(3);
        EXPECT_EQ(driver().phase, ThrowDriver::Phase::Aim);
        EXPECT_EQ(two().state(), PlayerController_Two::STATE::TOUCH);
        EXPECT_NEAR(Pos(main()).x, FieldData::CreateMyPoinPos().x, kNear);
        EXPECT_NEAR(Pos(main()).y, FieldData::CreateMyPoinPos().y, kNear) << "back on the launch row";
        EXPECT_NEAR(Pos(sub()).x - Pos(main()).x, subOffset.x, kNear) << "the sub poin still hangs below";
        EXPECT_NEAR(Pos(sub()).y - Pos(main()).y, subOffset.y, kNear);
        EXPECT_FALSE(main()->GetComponent<engine::Animator>()->GetBool(AnimationKey::POIN_HOLD));

        Step(15);  // past the double-tap window
        FlickUp(4);
        EXPECT_EQ(driver().phase, ThrowDriver::Phase::Flight) << "the next flick throws";
        TearDown();
    }
}

TEST_F(PairFlick, AFlickWhileThePairOverlapsAFieldPoinIsRefused) {
    BootPair(kStep);
    // Counts field cells only, so the pair in hand is not included and an unchanged number means
    // that nothing landed.
    const int before = CountPoins();
    const Vec2 onPoin = Screen(Pos(FieldData::Poins()(4, 4).get()));
    Flick(onPoin, onPoin + Vec2{0, kFlickPixels});
    Step(3);
    EXPECT_EQ(driver().phase, ThrowDriver::Phase::Aim);
    EXPECT_EQ(two().state(), PlayerController_Two::STATE::NONE);
    EXPECT_EQ(CountPoins(), before);
}

TEST_F(PairFlick, APairFlungOutOfThePlayAreaIsLostAndTheNextComesFromTheStock) {
    struct Case {
        const char* what;
        Vec2 move;  // pointer movement in the release frame, pixels
    };
    const Case cases[] = {{"to the left", {-kFlickPixels, 0}}, {"to the right", {kFlickPixels, 0}},
                          {"down", {0, -kFlickPixels}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        BootPair(kStep);
        // Both poins are expected to be destroyed, so they are watched through Refs.
        const engine::Ref<GameObject> m = main(), s = sub();
        GameObject* stockMain = two().stockMyPoin(MY_POIN::MAIN);
        const int before = CountPoins();
        const Vec2 at = ColumnScreen(4, FieldData::CreateMyPoinPos().y);
        Flick(at, at + c.move);
        ASSERT_EQ(driver().phase, ThrowDriver::Phase::Flight);
        Land();
        Step();
        EXPECT_FALSE(m) << "the main poin is destroyed";
        EXPECT_FALSE(s) << "and the sub poin with it";
        EXPECT_EQ(CountPoins(), before);
        // The driver has already asked for the next pair, and the former stock moves into the hand
        // as the same object.
        EXPECT_EQ(main(), stockMain);
        TearDown();
    }
}

TEST_F(PairFlick, ADoubleTapTurnsThePairUpAndDownOnlyWithinTheWindow) {
    BootPair();
    const Vec2 at = Screen({0.5f, -2.0f});
    // One held frame, one release frame and the two idle ones put the presses four frames apart,
    // inside the window.
    PressRelease(at, 1);
    Step(2);
    PressRelease(at, 1);
    Step(2);
    EXPECT_EQ(two().angle(), POIN_ANGLE::ANGLE_0);
    EXPECT_GT(Pos(sub()).y, Pos(main()).y) << "the sub poin stands above";
    PressRelease(at, 1);
    Step(2);
    PressRelease(at, 1);
    Step(2);
    EXPECT_EQ(two().angle(), POIN_ANGLE::ANGLE_180);
    EXPECT_LT(Pos(sub()).y, Pos(main()).y);

    // 0.2 s or more between the presses is two single taps.
    Step(20);
    PressRelease(at, 1);
    // With the held and release frames of the first tap, these 14 put 16 frames between the two
    // presses.
    Step(14);
    PressRelease(at, 1);
    Step(20);
    EXPECT_EQ(two().angle(), POIN_ANGLE::ANGLE_180);
    EXPECT_EQ(driver().throws, 0);
}

TEST_F(PairFlick, APressOnTheSubPoinSwapsTheRolesAndHangsTheNewSubBelow) {
    BootPair();
    // Brings the pair to a known open spot first, so that the later press lands on the sub poin
    // and nothing else.
    Hold(Screen({0.5f, -2.0f}), 3);
    Release();
    Step(15);  // past the double-tap window
    GameObject* oldMain = main();
    GameObject* oldSub = sub();
    Hold(Screen(Pos(oldSub)), 1);
    // Checked while the finger is still down: the swap belongs to the press, not to the release.
    EXPECT_EQ(main(), oldSub);
    EXPECT_EQ(sub(), oldMain);
    EXPECT_EQ(two().angle(), POIN_ANGLE::ANGLE_180);
    Release();
    Step(20);
    EXPECT_NEAR(Pos(sub()).x, Pos(main()).x, kNear);
    EXPECT_LT(Pos(sub()).y, Pos(main()).y);
}

TEST_F(PairFlick, APressThatSetsOffABlockIsNoFirstTapOfADoubleTap) {
    BootPair({"RRRRRRRRR", "RRRR|RRRR", "BBBBBBBBB"});
    ASSERT_EQ(two().angle(), POIN_ANGLE::ANGLE_180);
    // The press hits the cell drawn as '|' in row 1, column 4, and sets off the block there, so
    // the field leaves the FLICK state.
    PressRelease(Screen(SlotWorld(1, 4)), 1);
    ASSERT_EQ(FieldManager::Instance()->state(), FieldManager::STATE::DELETE);
    // While the field is clearing, the driver does not ask the controller, so a first tap wrongly
    // remembered from the press could still be waiting afterwards.
    Step(30);
    FieldManager::Instance()->SetState(FieldManager::STATE::FLICK);  // the blast is over
    Hold(Screen({0.5f, -2.0f}), 2);
    // Had the press on the block counted as a first tap, this one would complete a double tap and
    // turn the pair to 0 degrees.
    EXPECT_EQ(two().angle(), POIN_ANGLE::ANGLE_180) << "the first press after the blast aims, it does not turn";
    EXPECT_NEAR(Pos(main()).x, 0.5f, kNear) << "the pair follows the finger";
    EXPECT_NEAR(Pos(main()).y, -2.0f, kNear);
}

}  // namespace
}  // namespace bolubo::test
