// The single-poin controller in tap and in flick input, scripted through the pointer.
#include <gtest/gtest.h>

#include "input_fixture.h"
#include "platform/animation.h"
#include "platform/ui.h"
#include "rules/animation_key.h"
#include "rules/field_data.h"
#include "rules/field_manager.h"

namespace bolubo::test {
namespace {

using engine::GameObject;
using engine::Vec2;

constexpr float kNear = 1e-3f;

// Fixture for the single-poin throw in both input types. In tap input the poin keeps to the launch
// height and a release throws it up its column; in flick input it follows the finger freely and
// needs a fast release. The looping tests boot a new stage for each case.
class SinglePoin : public InputStage {
protected:
    void BootOne(INPUT_TYPE input, std::vector<std::string> field = {}) {
        StageOptions o;
        o.throwType = THROW_TYPE::ONE;
        o.inputType = input;
        o.field = std::move(field);
        Boot(o);
    }
    // Asks the controller on each call, so the answer changes after a swap or a landing. Tests
    // that follow one poin keep its pointer beforehand.
    GameObject* poin() const { return one().myPoin(); }
    void Land(int frames = 150) {
        for (int i = 0; i < frames && driver().throws == 0; ++i) Step();
        ASSERT_EQ(driver().throws, 1) << "the flight did not end";
    }
    static float LaunchY() { return FieldData::CreateMyPoinPos().y; }
};

TEST_F(SinglePoin, ATapReleaseThrowsUpTheColumnToTheGapBelowItsLowestPoin) {
    struct Case {
        const char* what;
        int column, depth;
        int targetRow;
    };
    // Marks a value to be replaced by FLICK_HEIGHT inside the loop. As -1 is no row, it cannot be
    // confused with a real depth.
    constexpr int kLaunch = -1;  // the launch row, known once the field is laid out
    const Case cases[] = {
        {"a short column", 2, 3, 3},
        {"lowest poin just above the launch row: the launch cell itself", 6, kLaunch, kLaunch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        BootOne(INPUT_TYPE::TAP);
        const int launch = FieldData::FLICK_HEIGHT;
        const int depth = c.depth == kLaunch ? launch : c.depth;
        const int targetRow = c.targetRow == kLaunch ? launch : c.targetRow;
        // Depth 3 fills rows 0 to 2, which makes row 3 the gap to land in. A depth equal to the
        // launch row fills everything above it, and the poin has to stay in the cell it was
        // launched from.
        FillColumn(c.column, depth, FieldData::GREEN);
        GameObject* thrown = poin();
        GameObject* hanging = FieldData::Poins()(depth - 1, c.column).get();
        PressRelease(ColumnScreen(c.column, LaunchY() - 1), 1);  // in tap input any release throws
        ASSERT_EQ(driver().phase, ThrowDriver::Phase::Flight);
        EXPECT_EQ(FieldData::Poins()(launch, c.column).get(), thrown) << "registered in the launch cell at once";
        Land();
        EXPECT_EQ(FieldData::Poins()(targetRow, c.column).get(), thrown);
        EXPECT_EQ(Code(targetRow, c.column), CodeOf(thrown));
        // A poin that moved up must have left its launch cell, or the grid would hold it twice.
        // When the target is the launch cell the check does not apply.
        if (targetRow != launch) {
            EXPECT_EQ(Code(launch, c.column), FieldData::NONE);
        }
        EXPECT_NEAR(Pos(thrown).y, Pos(hanging).y + FieldData::POIN_INTERVAL_Y, kNear);
        EXPECT_NEAR(Pos(thrown).x, Pos(hanging).x, kNear);
        TearDown();
    }
}

TEST_F(SinglePoin, ATapThrowIntoAClosedColumnIsRefusedAndTheNextTouchStillThrows) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; FillColumn and
        // Put work without the fixture object.
        void (*prepare)(int column);
    };
    const Case cases[] = {
        {"launch cell occupied",
         [](int column) {
             // Three poins at the top offer a place to hang from, so the occupied launch cell is
             // the one reason left for the refusal.
             FillColumn(column, 3, FieldData::RED);
             Put(FieldData::FLICK_HEIGHT, column, FieldData::BLUE);
         }},
        {"lowest poin within 0.1 of the launch height",
         [](int column) {
             FillColumn(column, FieldData::FLICK_HEIGHT, FieldData::RED);
             GameObject* lowest = FieldData::Poins()(FieldData::FLICK_HEIGHT - 1, column).get();
             // The same column without this shift is the second case of the test above, where the
             // throw succeeds. Lowering the last poin by 0.45 leaves too little room over the
             // launch height.
             lowest->transform().SetPosition(lowest->transform().position() + engine::Vec3{0, -0.45f, 0});
         }},
        {"no poin above the launch row to hang from", [](int) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        BootOne(INPUT_TYPE::TAP);
        c.prepare(4);
        FillColumn(0, 2, FieldData::YELLOW);
        const int before = CountPoins();
        GameObject* held = poin();
        PressRelease(ColumnScreen(4, LaunchY() - 1), 3);
        Step(2);
        EXPECT_EQ(driver().phase, ThrowDriver::Phase::Aim);
        EXPECT_EQ(one().state(), PlayerController_One::STATE::NONE);
        EXPECT_EQ(poin(), held);
        EXPECT_NEAR(Pos(held).y, LaunchY(), kNear) << "the poin stays at the launch height";
        EXPECT_FALSE(held->GetComponent<engine::Animator>()->GetBool(AnimationKey::POIN_HOLD));
        EXPECT_EQ(CountPoins(), before);
        // Compares two truth values: the launch cell must be filled in the first case and empty in
        // the others. The std::string makes this a comparison of text and not of pointers.
        EXPECT_EQ(Code(FieldData::FLICK_HEIGHT, 4) == FieldData::NONE, std::string(c.what) != "launch cell occupied");

        // Runs on the same stage without a new boot, so it fails if the refusal left the
        // controller unable to take another touch. Column 0 has rows 0 and 1 filled and is open.
        PressRelease(ColumnScreen(0, LaunchY() - 1), 3);
        EXPECT_EQ(driver().phase, ThrowDriver::Phase::Flight) << "an open column takes the next touch";
        TearDown();
    }
}

TEST_F(SinglePoin, TheChangePoinButtonSwapsThePoinsAndNeitherAimsNorThrows) {
    BootOne(INPUT_TYPE::TAP);
    GameObject* button = one().m_changePoinButton.get();
    ASSERT_TRUE(button->activeSelf()) << "shown in tap input";
    const Vec2 at = button->GetComponent<engine::RectTransform>()->ScreenCenter();
    // The second round begins after the refused throw at the end of the first, which shows that a
    // refusal does not block the button. Poins and position are read anew, as the roles have
    // changed by then.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first press" : "right after a refused throw");
        GameObject* current = poin();
        GameObject* stock = one().stockMyPoin();
        const Vec2 currentAt = Pos(current);
        PressRelease(at, 3);
        Step(2);
        EXPECT_EQ(poin(), stock);
        EXPECT_EQ(one().stockMyPoin(), current);
        EXPECT_EQ(stock->tag(), FieldData::PLAYER_POIN_TAG);
        EXPECT_EQ(current->tag(), FieldData::STOCK_POIN_TAG);
        EXPECT_NEAR(Pos(poin()).x, currentAt.x, kNear);
        EXPECT_NEAR(Pos(poin()).y, currentAt.y, kNear);
        EXPECT_EQ(driver().phase, ThrowDriver::Phase::Aim);
        PressRelease(ColumnScreen(4, LaunchY() - 1), 3);  // an empty column: refused
        Step(2);
        ASSERT_EQ(driver().phase, ThrowDriver::Phase::Aim);
    }
}

TEST_F(SinglePoin, AFlickNeedsMoreThanEightPixelsInTheReleaseFrame) {
    struct Case {
        Vec2 move;  // pixels between the last held frame and the release
        bool thrown;
    };
    // The limit is on the length of the move and is strict: 8 pixels straight up is no flick. The
    // move of 6 by 6 has a length of about 8.5 and throws, although neither axis passes 8.
    const Case cases[] = {{{0, 7}, false}, {{0, 8}, false}, {{6, 6}, true}, {{0, 9}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "moved " << c.move.length() << " pixels");
        SetUp();
        BootOne(INPUT_TYPE::FLICK, {"RRRRRRRRR", "BBBBBBBBB"});
        const Vec2 at = Screen({0.3f, -2.0f});
        Flick(at, at + c.move);
        if (c.thrown) {
            EXPECT_EQ(driver().phase, ThrowDriver::Phase::Flight);
        } else {
            Step(2);
            EXPECT_EQ(driver().phase, ThrowDriver::Phase::Aim);
            EXPECT_EQ(one().state(), PlayerController_One::STATE::TOUCH);
            // In flick input the poin follows the finger on both axes, so the expected place is
            // the release point turned back into world units, not the launch height.
            const engine::Vec3 letGo = FieldData::ScreenToWorld(engine::Vec3(at + c.move));
            EXPECT_NEAR(Pos(poin()).x, letGo.x, kNear) << "the poin stays where it was let go";
            EXPECT_NEAR(Pos(poin()).y, letGo.y, kNear);
        }
        TearDown();
    }
}

TEST_F(SinglePoin, AFlickedPoinSnapsIntoTheNearestEmptyCellBelowThePoinAbove) {
    // Column 3 is filled down to row 4 and its neighbour, column 4, down to row 3. The poin flies
    // up column 3 and belongs in row 5, below the lower of the two.
    BootOne(INPUT_TYPE::FLICK, {"RRRRRRRRR", "BBBBBBBBB", "GGGGGGGGG", "...YY....", "...Y....."});
    GameObject* thrown = poin();
    GameObject* above = FieldData::Poins()(4, 3).get();
    const Vec2 at = Screen({SlotWorld(0, 3).x, -3.0f});
    Flick(at, at + Vec2{0, 30});
    ASSERT_EQ(driver().phase, ThrowDriver::Phase::Flight);
    Land();
    EXPECT_EQ(FieldData::Poins()(5, 3).get(), thrown);
    EXPECT_NEAR(Pos(thrown).x, Pos(above).x, kNear);
    EXPECT_NEAR(Pos(thrown).y, Pos(above).y + FieldData::POIN_INTERVAL_Y, kNear);
    EXPECT_EQ(thrown->tag(), FieldData::ENEMY_POIN_TAG);
}

TEST_F(SinglePoin, AFlickedPoinThatLeavesThePlayAreaIsLostAndTheStockComesNext) {
    struct Case {
        const char* what;
        Vec2 move;
    };
    const Case cases[] = {{"left", {-30, 0}}, {"right", {30, 0}}, {"down", {0, -30}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        BootOne(INPUT_TYPE::FLICK, {"RRRRRRRRR", "BBBBBBBBB"});
        // A Ref turns false once its object is destroyed, which the check after the flight relies
        // on. A raw pointer would keep its old value.
        const engine::Ref<GameObject> thrown = poin();
        GameObject* stock = one().stockMyPoin();
        const int before = CountPoins();
        const Vec2 at = Screen({0.3f, -2.0f});
        // Thirty pixels is a valid flick, so the throw itself is accepted; with no upward part the
        // poin passes the field by and leaves the area.
        Flick(at, at + c.move);
        Land();
        Step();
        EXPECT_FALSE(thrown);
        EXPECT_EQ(CountPoins(), before);
        EXPECT_EQ(poin(), stock) << "the stock became the current poin";
        EXPECT_NE(one().stockMyPoin(), nullptr);
        EXPECT_NEAR(Pos(poin()).x, FieldData::CreateMyPoinPos().x, kNear);
        TearDown();
    }
}

TEST_F(SinglePoin, AFlickIntoTheMassIsRefused) {
    BootOne(INPUT_TYPE::FLICK, {"RRRRRRRRR", "BBBBBBBBB", "GGGGGGGGG"});
    const int before = CountPoins();
    // Nearest to an occupied cell and more than 0.1 above where its poin hangs.
    const Vec2 onPoin = Screen(SlotWorld(1, 4) + Vec2{0, 0.2f});
    Flick(onPoin, onPoin + Vec2{0, 30});
    Step(2);
    EXPECT_EQ(driver().phase, ThrowDriver::Phase::Aim);
    EXPECT_EQ(one().state(), PlayerController_One::STATE::NONE);
    EXPECT_EQ(CountPoins(), before);
}

TEST_F(SinglePoin, ADoubleTapInFlickInputSwapsThePoinsOnlyWithinTheWindow) {
    BootOne(INPUT_TYPE::FLICK);
    const Vec2 at = Screen({0.3f, -2.0f});
    GameObject* current = poin();
    PressRelease(at, 1);
    Step(2);
    PressRelease(at, 1);
    Step(2);
    EXPECT_NE(poin(), current);
    EXPECT_EQ(one().stockMyPoin(), current) << "swapped";

    // Lets the window of the previous tap run out, so that the next press is a first tap again.
    Step(20);
    GameObject* again = poin();
    PressRelease(at, 1);
    Step(14);
    PressRelease(at, 1);
    Step(3);
    EXPECT_EQ(poin(), again) << "0.2 s or more apart: no double tap";
}

// After any number of swaps the poin in hand is the one that is held, thrown and flies: the
// animation and the body the controller drives belong to it, not to the stock.
TEST_F(SinglePoin, AfterSwapsTheHeldPoinIsTheOneThatIsAnimatedAndFlies) {
    struct Case {
        const char* what;
        INPUT_TYPE input;
        int swaps;
    };
    const Case cases[] = {
        {"tap input, one swap", INPUT_TYPE::TAP, 1},   {"tap input, swapped back", INPUT_TYPE::TAP, 2},
        {"flick input, one swap", INPUT_TYPE::FLICK, 1}, {"flick input, swapped back", INPUT_TYPE::FLICK, 2},
        {"flick input, three swaps", INPUT_TYPE::FLICK, 3},
    };
    const auto holdOf = [](GameObject* g) { return g->GetComponent<engine::Animator>()->GetBool(AnimationKey::POIN_HOLD); };
    const auto attackOf = [](GameObject* g) { return g->GetComponent<engine::Animator>()->GetBool(AnimationKey::POIN_ATTACK); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        BootOne(c.input, {"RRRRRRRRR", "BBBBBBBBB", "GGGGGGGGG"});
        const bool tap = c.input == INPUT_TYPE::TAP;
        const Vec2 button = one().m_changePoinButton->GetComponent<engine::RectTransform>()->ScreenCenter();
        const Vec2 aside = Screen({0.3f, -2.0f});
        // An odd number of swaps ends with the first stock in hand, an even number with the
        // original poin. Testing both catches an animator or body that was bound once and not
        // switched along.
        for (int i = 0; i < c.swaps; ++i) {
            GameObject* stock = one().stockMyPoin();
            if (tap) {
                PressRelease(button, 1);
            } else {  // a double tap
                PressRelease(aside, 1);
                Step(2);
                PressRelease(aside, 1);
            }
            Step(20);  // past the double-tap window
            ASSERT_EQ(poin(), stock) << "swap " << i + 1;
        }
        GameObject* held = poin();
        GameObject* stock = one().stockMyPoin();
        // Both inputs aim at column 4, so the landing check can be shared: rows 0 to 2 are full
        // and the poin ends in row 3.
        const Vec2 at = tap ? ColumnScreen(4, LaunchY() - 1) : Screen({SlotWorld(0, 4).x, -3.0f});
        Hold(at, 4);
        EXPECT_TRUE(holdOf(held)) << "the poin in hand is held";
        // The stock is checked as well, since an animation started on the wrong poin would show up
        // there.
        EXPECT_FALSE(holdOf(stock));
        if (tap) {
            Release();
        } else {
            Flick(at, at + Vec2{0, 30}, 1);
        }
        ASSERT_EQ(driver().phase, ThrowDriver::Phase::Flight);
        EXPECT_TRUE(attackOf(held)) << "the thrown poin attacks";
        EXPECT_FALSE(attackOf(stock));
        Land();
        EXPECT_EQ(FieldData::Poins()(3, 4).get(), held) << "the held poin flew and landed";
        EXPECT_EQ(poin(), stock) << "and the stock comes next";
        TearDown();
    }
}

TEST_F(SinglePoin, APressThatSetsOffABlockIsNoFirstTapOfADoubleTap) {
    BootOne(INPUT_TYPE::FLICK, {"RRRRRRRRR", "RRRR|RRRR", "BBBBBBBBB"});
    GameObject* held = poin();
    PressRelease(Screen(SlotWorld(1, 4)), 1);
    ASSERT_EQ(FieldManager::Instance()->state(), FieldManager::STATE::DELETE);
    Step(30);
    // The test sets the state by hand so that aiming is possible again, without depending on how
    // long the blast takes.
    FieldManager::Instance()->SetState(FieldManager::STATE::FLICK);  // the blast is over
    const Vec2 at = Screen({0.3f, -2.0f});
    // One press is enough here: had the touch on the block been kept as a first tap, this one
    // would complete a double tap and put the stock in hand.
    Hold(at, 2);
    EXPECT_EQ(poin(), held) << "the first press after the blast aims, it does not swap";
    EXPECT_NEAR(Pos(held).x, 0.3f, kNear) << "the poin follows the finger";
    EXPECT_NEAR(Pos(held).y, -2.0f, kNear);
}

}  // namespace
}  // namespace bolubo::test
