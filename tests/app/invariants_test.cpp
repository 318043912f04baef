// The field checker behind --check and every bot run: a sound field passes, and each way a field
// can break is reported, in a message of its own that names the cell.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/invariants.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/internal/engine.h"
#include "rules/field_data.h"
#include "support/game_reset.h"

namespace {

using bolubo::FieldData;

// Boots an empty scene, since the poins are real objects, and fills a field that passes the check,
// so a test can break one thing at a time. The loop puts four codes in a row: code 11 lands at row
// 11 / 4 = 2, column 11 % 4 = 3, and the expected messages rely on these places.
class Invariants : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Shutdown();
        test_support::ResetGameStatics();
        engine::SceneManager::Register("Empty", [](engine::Scene&) {});
        engine::Runtime::Boot("Empty");
        FieldData::Initialize();
        // A sound field: a few poins of every kind, one object each, none in the bottom row.
        for (int code = 0; code < FieldData::MAX_POINS; ++code) Put(code / 4, code % 4, code);
        Put(17, 8, FieldData::RED);
        // The row just above the bottom one is the lowest in which a poin may stand, so this cell
        // tests the limit.
        Put(bottom() - 1, 0, FieldData::BLUE);
    }
    void TearDown() override {
        engine::Runtime::Shutdown();
        test_support::ResetGameStatics();
    }

    static int bottom() { return FieldData::Field().rows() - 1; }
    // Keeps code, object and object name in step, which is what the checker compares. Tests break
    // a cell by changing one of them directly.
    static engine::GameObject* Put(int r, int c, int code) {
        engine::GameObject* poin = engine::GameObject::Create(FieldData::PoinName(code));
        FieldData::Field()(r, c) = code;
        FieldData::Poins()(r, c) = poin;
        return poin;
    }

    // As a member it exists before SetUp() boots the engine and is destroyed only after
    // TearDown().
    engine::headless::Backend backend;
};

TEST_F(Invariants, ASoundFieldPasses) {
    EXPECT_EQ(bolubo::app::CheckInvariants(), std::vector<std::string>{});
}

TEST_F(Invariants, EachBreakIsReportedWithItsCell) {
    struct Case {
        const char* what;
        std::function<void()> breakField;
        std::string message;
    };
    // The lambdas capture nothing and reach the grids through FieldData, so they act on the field
    // that was rebuilt just before they run.
    const Case cases[] = {
        {"a code with no object", [] { FieldData::Poins()(0, 1) = nullptr; },
         "cell (0, 1) has code 1 but no object"},
        {"a code whose object was destroyed", [] { engine::Destroy(FieldData::Poins()(2, 3).get()); },
         "cell (2, 3) has code 11 but no object"},
        {"an object in two cells", [] { Put(5, 5, FieldData::GREEN); FieldData::Field()(5, 6) = FieldData::GREEN;
                                         // The second cell is filled by hand, because another
                                         // Put() would create a second object instead of sharing
                                         // the first.
                                         FieldData::Poins()(5, 6) = FieldData::Poins()(5, 5); },
         "one object stands in (5, 5) and (5, 6)"},
        {"a poin in the bottom row", [] { Put(bottom(), 4, FieldData::PURPLE); },
         "a poin stands in the bottom row at (39, 4)"},
        {"a name that does not match its code", [] { FieldData::Field()(17, 8) = FieldData::YELLOW; },
         std::string("cell (17, 8) has code 3 but holds ") + FieldData::PoinName(FieldData::RED)},
        {"a colour code on a special block", [] { FieldData::Field()(1, 2) = FieldData::RED; },
         std::string("cell (1, 2) has code 0 but holds ") + FieldData::PoinName(FieldData::HORIZONTAL_LINE)},
        {"grids of different sizes", [] { FieldData::SetField(bolubo::Grid<int>(40, 8, FieldData::NONE)); },
         "the code and object grids differ in size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases run inside one test, so the fixture is renewed by hand; otherwise the damage
        // of earlier cases would be reported again.
        TearDown();
        SetUp();
        ASSERT_EQ(bolubo::app::CheckInvariants(), std::vector<std::string>{});
        c.breakField();
        backend.Step();  // a destroyed object is gone after the frame
        // Comparing the whole list also shows that one break causes no second message.
        EXPECT_EQ(bolubo::app::CheckInvariants(), std::vector<std::string>{c.message});
    }
}

// The checker must go on after the first broken cell. The three messages are expected in row
// order, with the bottom row, 39, last.
TEST_F(Invariants, EveryBrokenCellIsListed) {
    FieldData::Poins()(0, 0) = nullptr;
    FieldData::Poins()(0, 2) = nullptr;
    Put(bottom(), 8, FieldData::RED);
    EXPECT_EQ(bolubo::app::CheckInvariants(),
              (std::vector<std::string>{"cell (0, 0) has code 0 but no object", "cell (0, 2) has code 2 but no object",
                                        "a poin stands in the bottom row at (39, 8)"}));
}

}  // namespace
