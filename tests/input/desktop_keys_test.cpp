// Keyboard and game-controller play: the keys drive the same moves as the touches.
#include <gtest/gtest.h>

#include <optional>

#include "input/player_key_controller.h"
#include "input_fixture.h"
#include "platform/internal/engine.h"
#include "platform/ui.h"
#include "rules/field_data.h"

namespace bolubo::test {
namespace {

using engine::GameObject;
using engine::Key;
using engine::PadButton;
using engine::Vec2;

// Tolerance in world units for positions that should coincide, wide enough for float rounding.
constexpr float kNear = 1e-3f;

class DesktopKeys : public InputStage {
protected:
    // Boots in tap input, then runs two idle frames so that a key press meets a pair already in
    // hand. An empty field leaves nothing for a thrown poin to hang from.
    void BootWith(THROW_TYPE throwType, std::vector<std::string> field = {}) {
        StageOptions o;
        o.throwType = throwType;
        o.inputType = INPUT_TYPE::TAP;
        o.field = std::move(field);
        Boot(o);
        Step(2);
    }
    // Reads the column from where the main poin is drawn, so a move that failed to shift the
    // object would show. It goes through two(), which needs THROW_TYPE::TWO; the single-poin test
    // calls ColumnAt itself.
    int MainColumn() const { return ColumnAt(Pos(main()).x); }
};

// Every binding, by what it should do to the pair in hand.
enum class Effect { Left, Right, Turn, Swap, Throw };
// Exactly one of key and pad is set in a row of the table, so a single loop can feed both devices.
struct Binding {
    const char* name;
    std::optional<Key> key;
    std::optional<PadButton> pad;
    Effect effect;
};

TEST_F(DesktopKeys, EveryKeyAndButtonDrivesItsMove) {
    const std::vector<Binding> bindings = {
        {"Left", Key::Left, std::nullopt, Effect::Left},
        {"Right", Key::Right, std::nullopt, Effect::Right},
        {"Up", Key::Up, std::nullopt, Effect::Turn},
        {"X", Key::X, std::nullopt, Effect::Turn},
        {"Z", Key::Z, std::nullopt, Effect::Swap},
        {"C", Key::C, std::nullopt, Effect::Swap},
        {"Space", Key::Space, std::nullopt, Effect::Throw},
        {"Down", Key::Down, std::nullopt, Effect::Throw},
        {"pad Left", std::nullopt, PadButton::Left, Effect::Left},
        {"pad Right", std::nullopt, PadButton::Right, Effect::Right},
        {"pad Up", std::nullopt, PadButton::Up, Effect::Turn},
        {"pad B", std::nullopt, PadButton::B, Effect::Turn},
        {"pad X", std::nullopt, PadButton::X, Effect::Swap},
        {"pad Y", std::nullopt, PadButton::Y, Effect::Swap},
        {"pad A", std::nullopt, PadButton::A, Effect::Throw},
        {"pad Down", std::nullopt, PadButton::Down, Effect::Throw},
    };
    // SetUp and TearDown are called by hand to give each binding a fresh stage. The framework
    // calls them around the whole test as well, so both run twice in a row at the ends of the loop
    // and must stand being repeated.
    for (const Binding& b : bindings) {
        SCOPED_TRACE(b.name);
        SetUp();
        BootWith(THROW_TYPE::TWO);
        // Rows 0 to 2 are filled in every column, because a throw under an empty column is refused
        // and the Throw rows of the table would then fail.
        for (int c = 0; c < FieldData::FIELD_WIDTH; ++c) FillColumn(c, 3, FieldData::RED);
        const int column = MainColumn();
        // The objects are remembered before the press, since a swap exchanges what main() and
        // sub() return.
        GameObject* m = main();
        GameObject* s = sub();
        const POIN_ANGLE angle = two().angle();
        if (b.key) Keys({*b.key});
        if (b.pad) Pad({*b.pad});
        // Keys and Pad have already run a press frame and a frame without it; two more let the
        // move finish before it is read.
        Step(2);
        switch (b.effect) {
            case Effect::Left: EXPECT_EQ(MainColumn(), column - 1); break;
            case Effect::Right: EXPECT_EQ(MainColumn(), column + 1); break;
            // The modulo closes the circle of four orientations: from index 3 a turn leads to (3 +
            // 1) % 4 = 0.
            case Effect::Turn: EXPECT_EQ(Index(two().angle()), (Index(angle) + 1) % 4); break;
            case Effect::Swap:
                EXPECT_EQ(main(), s);
                EXPECT_EQ(sub(), m);
                break;
            // The driver goes straight back to Aim when a flight ends, so this check relies on the
            // pair still flying a few frames after the press.
            case Effect::Throw: EXPECT_NE(driver().phase, ThrowDriver::Phase::Aim); break;
        }
        if (b.effect != Effect::Throw) {
            EXPECT_EQ(driver().phase, ThrowDriver::Phase::Aim);
        }
        TearDown();
    }
}

TEST_F(DesktopKeys, MovesStopAtTheEdgesAndAHorizontalPairKeepsBothPoinsInside) {
    BootWith(THROW_TYPE::TWO);
    // The pair starts in column 4, so four presses reach column 0 and the other eight push against
    // the edge without effect.
    for (int i = 0; i < 12; ++i) Keys({Key::Left});
    EXPECT_EQ(MainColumn(), 0);
    for (int i = 0; i < 12; ++i) Keys({Key::Right});
    EXPECT_EQ(MainColumn(), FieldData::FIELD_WIDTH - 1);
    Keys({Key::Up});  // now the sub poin stands to the right
    Step(2);
    EXPECT_EQ(two().angle(), POIN_ANGLE::ANGLE_90);
    // With the sub poin on the right, the main poin may stand no further than the last column but
    // one. Staying in the last column would put the sub poin at column FIELD_WIDTH, outside the
    // grid.
    EXPECT_EQ(MainColumn(), FieldData::FIELD_WIDTH - 2) << "turning at the edge pulls the pair in";
    Keys({Key::Right});
    EXPECT_EQ(MainColumn(), FieldData::FIELD_WIDTH - 2);
    // At rest the pair is drawn a little wider than a column; the sub poin stays over the last one.
    EXPECT_EQ(ColumnAt(Pos(sub()).x), FieldData::FIELD_WIDTH - 1);
}

TEST_F(DesktopKeys, AKeyThrowFliesLikeASwipe) {
    BootWith(THROW_TYPE::TWO);
    // Rows 0 to 4 of column 6 are the whole field, so the pair has to be moved there before it can
    // be thrown.
    FillColumn(6, 5, FieldData::BLUE);
    // Kept from before the throw: the driver fetches the next pair as soon as the flight ends, and
    // main() and sub() then name other poins.
    GameObject* m = main();
    GameObject* s = sub();
    Keys({Key::Right});
    Keys({Key::Right});
    ASSERT_EQ(MainColumn(), 6);
    EXPECT_TRUE(two().m_flickLineUI[0]->activeSelf()) << "the guide line marks the column";
    Keys({Key::Space});
    ASSERT_EQ(driver().phase, ThrowDriver::Phase::Flight);
    // The limit of 120 frames turns a flight that does not end into a failed assertion instead of
    // an endless loop.
    for (int i = 0; i < 120 && driver().throws == 0; ++i) Step();
    ASSERT_EQ(driver().throws, 1);
    const int launch = FieldData::FLICK_HEIGHT;
    EXPECT_EQ(FieldData::Poins()(launch, 6).get(), m);
    EXPECT_EQ(FieldData::Poins()(launch - 1, 6).get(), s);
    // Row 4 is the last of the five filled rows. Rows count downwards while y grows upwards, so
    // adding POIN_INTERVAL_Y moves one row down.
    const Vec2 lowest = Pos(FieldData::Poins()(4, 6).get());
    EXPECT_NEAR(Pos(s).y, lowest.y + FieldData::POIN_INTERVAL_Y, kNear) << "the sub poin led";
    EXPECT_NEAR(Pos(m).y, Pos(s).y + FieldData::POIN_INTERVAL_Y, 0.01f) << "one row below it";
}

TEST_F(DesktopKeys, ARefusedKeyThrowKeepsThePairAndKeysStillWork) {
    BootWith(THROW_TYPE::TWO);
    Keys({Key::Space});  // nothing to hang from
    EXPECT_EQ(driver().phase, ThrowDriver::Phase::Aim);
    EXPECT_EQ(two().state(), PlayerController_Two::STATE::NONE);
    // The refused throw left IUpdate returning true, so the same pair is still being aimed and
    // must answer the next key.
    const int column = MainColumn();
    Keys({Key::Left});
    EXPECT_EQ(MainColumn(), column - 1);
}

TEST_F(DesktopKeys, KeysWaitWhileAFingerHoldsThePair) {
    BootWith(THROW_TYPE::TWO);
    const Vec2 finger = ColumnScreen(2, FieldData::CreateMyPoinPos().y - 1.1f);
    Hold(finger, 3);
    // This frame is built by hand with the finger still down and Right pressed together. It leaves
    // the fixture's remembered input alone, so the following Hold carries on with the finger only.
    engine::InputFrame f;
    f.pointerDown = true;
    f.pointer = finger;
    f.keys.set(static_cast<size_t>(Key::Right));
    backend.Step(f);
    // Two more held frames would bring out a key press that had been queued and applied late.
    Hold(finger, 2);
    // The finger is over column 2; an accepted Right would have given 3.
    EXPECT_EQ(MainColumn(), 2);
    EXPECT_EQ(two().angle(), POIN_ANGLE::ANGLE_0);
}

TEST_F(DesktopKeys, TheRotationButtonTurnsThePairWithoutDraggingIt) {
    BootWith(THROW_TYPE::TWO);
    GameObject* button = GameObject::Find(FieldData::ROTATION_POIN_BUTTON);
    ASSERT_EQ(button, nullptr) << "hidden unless the developer panel shows it";
    // Find returns null for the hidden button, so the test walks the full object list and
    // activates what it finds there.
    for (GameObject* g : engine::Runtime::AllObjects())
        if (g->name() == FieldData::ROTATION_POIN_BUTTON) button = g;
    ASSERT_NE(button, nullptr);
    button->SetActive(true);
    // If the press on the button also counted as aiming, the pair would be drawn to the button's
    // x; comparing with the value from before rules that out.
    const float x = Pos(main()).x;
    PressRelease(button->GetComponent<engine::RectTransform>()->ScreenCenter(), 3);
    Step(2);
    EXPECT_EQ(two().angle(), POIN_ANGLE::ANGLE_90);
    EXPECT_NEAR(Pos(main()).x, x, kNear);
}

TEST_F(DesktopKeys, TheSinglePoinMovesSwapsAndThrowsByKey) {
    BootWith(THROW_TYPE::ONE);
    // Rows 0 to 3 are filled, so the thrown poin should come to rest in row 4.
    FillColumn(5, 4, FieldData::GREEN);
    GameObject* current = one().myPoin();
    GameObject* stock = one().stockMyPoin();
    Keys({Key::Right});
    EXPECT_EQ(ColumnAt(Pos(current).x), 5);
    Keys({Key::Up});  // nothing to turn
    EXPECT_EQ(one().myPoin(), current);
    Keys({Key::Z});
    EXPECT_EQ(one().myPoin(), stock);
    // The stock poin takes over the column already chosen, not the starting one, and is therefore
    // the poin that the throw below sends up.
    EXPECT_EQ(ColumnAt(Pos(stock).x), 5);
    Keys({Key::Space});
    ASSERT_EQ(driver().phase, ThrowDriver::Phase::Flight);
    for (int i = 0; i < 120 && driver().throws == 0; ++i) Step();
    EXPECT_EQ(FieldData::Poins()(4, 5).get(), stock);
}

TEST_F(DesktopKeys, TheBindingTablesNameEveryCommand) {
    for (KEY_COMMAND c : {KEY_COMMAND::MOVE_LEFT, KEY_COMMAND::MOVE_RIGHT, KEY_COMMAND::ROTATE, KEY_COMMAND::SWAP,
                          KEY_COMMAND::THROW, KEY_COMMAND::PAUSE}) {
        // Both flags must end up true, so a command bound on one device alone fails. PAUSE is
        // checked here although the table of effects above leaves it out.
        bool key = false, pad = false;
        for (const auto& b : PlayerKeyController::KeyBindings()) key |= b.command == c;
        for (const auto& b : PlayerKeyController::PadBindings()) pad |= b.command == c;
        EXPECT_TRUE(key && pad) << static_cast<int>(c);
    }
}

}  // namespace
}  // namespace bolubo::test
