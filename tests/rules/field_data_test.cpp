/*
 * Checks the board geometry that FieldData computes and its table of piece names and codes. The
 * geometry sits in static members, so a test sets the inputs, such as the width or the input type,
 * then calls Initialize and reads the results back. The fixture resets the game's statics before
 * and after a test, which keeps a changed width from leaking into the next one. The name and code
 * checks at the end run without the fixture.
 */
#include <gtest/gtest.h>

#include "rules/field_data.h"
#include "rules/game_data.h"
#include "support/game_reset.h"

using namespace bolubo;

namespace {
class FieldDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::ResetGameStatics();
    }
    void TearDown() override {
        test_support::ResetGameStatics();
    }
};

struct WidthCase {
    int width;
    int startValue;
    int firstCreateValue;
    float columnZeroX;
};
}  // namespace

// At width 10 the columns are 0.8 * 8 / 10 = 0.64 apart and the poin size is 8 / 10 = 0.8. In this
// table the start value is half the width rounded down, so 9 gives 4, and the first create value
// is the width plus 3.
TEST_F(FieldDataTest, GeometryByWidth) {
    const WidthCase cases[] = {
        {8, 4, 11, -2.8f}, {9, 4, 12, -2.84f}, {10, 5, 13, -2.88f}, {11, 5, 14, -2.9005f}, {12, 6, 15, -2.934f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        FieldData::FIELD_WIDTH = c.width;
        FieldData::Initialize();
        EXPECT_EQ(FieldData::START_VALUE, c.startValue);
        EXPECT_EQ(FieldData::FIRST_CREATE_VALUE, c.firstCreateValue);
        EXPECT_NEAR(FieldData::FieldCreatePos().x, c.columnZeroX, 1e-5f);
        EXPECT_FLOAT_EQ(FieldData::FieldCreatePos().y, 9.37f);
        EXPECT_FLOAT_EQ(FieldData::POINS_SIZE, 8.0f / static_cast<float>(c.width));
        EXPECT_EQ(FieldData::Field().cols(), c.width);
        EXPECT_NEAR(FieldData::FieldPos()(0, 1).x - FieldData::FieldPos()(0, 0).x, 0.8f * 8 / c.width, 1e-5f);
    }
}

TEST_F(FieldDataTest, WidthOutsideTheTableKeepsRowsAndResetsColumnZero) {
    FieldData::FIELD_WIDTH = 10;
    FieldData::Initialize();
    // The values 5 and 13 left by width 10 must survive this second call, while column zero falls
    // back to -2.8.
    FieldData::FIELD_WIDTH = 13;
    FieldData::Initialize();
    EXPECT_EQ(FieldData::START_VALUE, 5);
    EXPECT_EQ(FieldData::FIRST_CREATE_VALUE, 13);
    EXPECT_FLOAT_EQ(FieldData::FieldCreatePos().x, -2.8f);
}

TEST_F(FieldDataTest, InitializeAtShippedWidth) {
    FieldData::Initialize();
    for (int r = 0; r < FieldData::FIELD_HEIGHT; ++r)
        for (int c = 0; c < FieldData::FIELD_WIDTH; ++c) {
            EXPECT_EQ(FieldData::Field()(r, c), FieldData::NONE);
            EXPECT_FALSE(FieldData::Poins()(r, c));
        }
    EXPECT_EQ(FieldData::FLICK_HEIGHT, 19);
    // Row 19 lies at 9.37 - 19 * 0.6667 = -3.297.
    EXPECT_NEAR(FieldData::FieldPos()(19, 0).y, -3.297f, 1e-3f);
    EXPECT_NEAR(FieldData::POIN_INTERVAL_X, 0.7111f, 1e-4f);
    EXPECT_NEAR(FieldData::POIN_INTERVAL_Y, -0.6667f, 1e-4f);
    EXPECT_FLOAT_EQ(FieldData::POINS_RADIUS, 0.35f);
    // The radius follows the input type, but it changes only when Initialize runs again.
    GameData::InputType = INPUT_TYPE::FLICK;
    FieldData::Initialize();
    EXPECT_FLOAT_EQ(FieldData::POINS_RADIUS, 0.4f);
}

TEST_F(FieldDataTest, FlickHeightTieKeepsTheUpperRow) {
    // Launch height exactly between rows 19 and 20.
    FieldData::ChangeFieldData();
    // Position and interval are read before Initialize runs, so ChangeFieldData has to fill them
    // first.
    const float y19 = FieldData::FieldCreatePos().y + FieldData::POIN_INTERVAL_Y * 19;
    FieldData::SetCreateMyPoinPos({0, y19 + FieldData::POIN_INTERVAL_Y * 0.5f});
    FieldData::Initialize();
    EXPECT_EQ(FieldData::FLICK_HEIGHT, 19);
}

TEST(FieldCodesTest, NamesAndCodesRoundTrip) {
    for (int code = 0; code < FieldData::MAX_POINS; ++code) EXPECT_EQ(FieldData::CodeFromName(FieldData::PoinName(code)), code);
    EXPECT_STREQ(FieldData::PoinName(FieldData::DIAGONAL_R), "Diagonal_R_Block(Clone)");
    // An unknown name maps to NONE, and NONE itself has no name, so the round trip holds for codes
    // 0 to MAX_POINS - 1.
    EXPECT_EQ(FieldData::CodeFromName("player"), FieldData::NONE);
    EXPECT_EQ(FieldData::PoinName(FieldData::NONE), nullptr);
    EXPECT_TRUE(FieldData::IsSpecialBlock(FieldData::AROUND));
    EXPECT_FALSE(FieldData::IsSpecialBlock(FieldData::ADS));
    EXPECT_FALSE(FieldData::IsSpecialBlock(FieldData::OJAMA));
}
