/*
 * Pins the level tables and the score arithmetic to exact numbers, with no scene booted. The table
 * tests sample single entries. The score tests drive the one ScoreData held in the static game
 * data: Initialize, then AddChain and AddDeleteNum to collect a clear, then AddScore to turn the
 * waiting entries into points. Mode, level and retry flag are static too, so the fixture resets
 * them before and after each test.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "pieces/level_data.h"
#include "rules/score_data.h"
#include "rules/game_data.h"

using namespace bolubo;

TEST(LevelDataTest, LevelUpThresholds) {
    EXPECT_EQ(LevelData::LEVEL_UP[0], 12);
    EXPECT_EQ(LevelData::LEVEL_UP[40], 10);
    EXPECT_EQ(LevelData::LEVEL_UP[60], 12);
    EXPECT_EQ(LevelData::LEVEL_UP[109], 20);
    EXPECT_EQ(LevelData::LEVEL_UP[110], 22);
    EXPECT_EQ(LevelData::LEVEL_UP[189], 36);
    EXPECT_EQ(LevelData::LEVEL_UP[190], 40);
    // The sum below stops one entry short of the end and leaves this 85 out; with it the total
    // would be 4,305.
    EXPECT_EQ(LevelData::LEVEL_UP[199], 85);
    // Clearing every level from 0 up to the top takes 4,220 poins (entry 199 is never used).
    EXPECT_EQ(std::accumulate(LevelData::LEVEL_UP.begin(), LevelData::LEVEL_UP.end() - 1, 0), 4220);
    EXPECT_EQ(LevelData::ADS[0], 200);
}

TEST(LevelDataTest, SpeedTablesMatchTheirRuns) {
    struct Case {
        // A reference, so each case reads the real table and not a copy of its 200 entries.
        const std::array<float, 200>& table;
        int level;
        float seconds;
    };
    const Case cases[] = {
        {LevelData::DEFALUT_SPEED, 0, 7.0f},      {LevelData::DEFALUT_SPEED, 9, 5.2f},
        {LevelData::DEFALUT_SPEED, 10, 5.0f},     {LevelData::DEFALUT_SPEED, 50, 3.0f},
        {LevelData::DEFALUT_SPEED, 78, 1.55f},    {LevelData::DEFALUT_SPEED, 83, 1.44f},
        {LevelData::DEFALUT_SPEED, 121, 0.82f},   {LevelData::DEFALUT_SPEED, 122, 0.8275f},
        {LevelData::DEFALUT_SPEED, 135, 0.7935f}, {LevelData::DEFALUT_SPEED, 161, 0.71f},
        {LevelData::DEFALUT_SPEED, 189, 0.65f},   {LevelData::DEFALUT_SPEED, 199, 0.55f},
        {LevelData::EXPERT_DEFALUT_SPEED, 10, 6.0f}, {LevelData::EXPERT_DEFALUT_SPEED, 29, 5.05f},
        {LevelData::EXPERT_DEFALUT_SPEED, 69, 2.0f}, {LevelData::EXPERT_DEFALUT_SPEED, 70, 2.0f},
        {LevelData::EXPERT_DEFALUT_SPEED, 93, 1.44f}, {LevelData::EXPERT_DEFALUT_SPEED, 98, 1.2f},
        {LevelData::EXPERT_DEFALUT_SPEED, 109, 0.85f}, {LevelData::EXPERT_DEFALUT_SPEED, 150, LevelData::DEFALUT_SPEED[150]},
        {LevelData::SCORE_ATTACK_DEFALUT_SPEED, 0, 3.5f}, {LevelData::SCORE_ATTACK_DEFALUT_SPEED, 38, 1.55f},
        {LevelData::SCORE_ATTACK_DEFALUT_SPEED, 39, 5.5f}, {LevelData::SCORE_ATTACK_DEFALUT_SPEED, 44, 3.6f},
        {LevelData::SCORE_ATTACK_DEFALUT_SPEED, 59, 2.1f}, {LevelData::SCORE_ATTACK_DEFALUT_SPEED, 60, 2.09f},
    };
    // Compared exactly, without a tolerance, so each entry must be the very float its literal
    // gives. A table built up by repeated subtraction could fail here through rounding.
    for (const auto& c : cases) EXPECT_EQ(c.table[static_cast<size_t>(c.level)], c.seconds) << c.level;
    // A higher level is not always faster: this table jumps from 1.55 s at index 38 to 5.5 s at
    // 39, and the normal one rises slightly from 121 to 122.
    EXPECT_GT(LevelData::SCORE_ATTACK_DEFALUT_SPEED[39], LevelData::SCORE_ATTACK_DEFALUT_SPEED[38]);
}

namespace {
class ScoreDataTest : public ::testing::Test {
protected:
    void SetUp() override { GameData::ResetStatics(); }
    void TearDown() override { GameData::ResetStatics(); }
    ScoreData& score() { return GameData::User().scoreData; }
};
}  // namespace

TEST_F(ScoreDataTest, WorkedExamples) {
    GameData::ModeType = MODE_TYPE::NORMAL;
    score().Initialize();
    score().AddChain(1);
    score().AddDeleteNum(4);
    score().AddScore();
    // A clear of 4 counts as 4 - 3 = 1, which is worth 10 points here.
    EXPECT_EQ(score().Score(), 10);

    GameData::ModeType = MODE_TYPE::SCORE_ATTACK;
    GameData::User().UserLevel = 10;
    score().Initialize();
    score().AddChain(2);
    score().AddDeleteNum(5);
    score().AddScore();
    EXPECT_EQ(score().Score(), 1400);
}

TEST_F(ScoreDataTest, IncrementsEntriesAndTheirLevelTerms) {
    GameData::ModeType = MODE_TYPE::EXPERT;
    GameData::User().UserLevel = 2;
    score().Initialize();
    score().AddChain(1);
    score().AddDeleteNum(5);
    // The arguments are running totals, while the stored entries are increases: 5, then 9 - 5 = 4,
    // and after the next call 12 - 9 = 3.
    score().AddDeleteNum(9);
    EXPECT_EQ(score().Delete(), (std::vector<int>{5, 4}));
    score().AddDeleteNum(12);
    score().AddScore();
    // (5-3) + (4-3) + (3-3) chain terms at x200, plus three level terms of 200.
    EXPECT_EQ(score().Score(), 3 * 200 + 3 * 200);
    EXPECT_TRUE(score().Delete().empty());
    // Scoring also puts the running total back to 0, so the next clear is counted from the start.
    EXPECT_EQ(score().DeleteCount(), 0);
}

TEST_F(ScoreDataTest, SmallClearsGoNegativeAndTheTopIsClamped) {
    score().Initialize();
    score().AddChain(1);
    score().AddDeleteNum(1);
    score().AddScore();
    // A single poin falls two short of three, giving (1 - 3) x 10 = -20. The score is not held at
    // zero.
    EXPECT_EQ(score().Score(), -20);

    score().SetScore(999999990);
    // Only 9 points are left below the cap, so this clear overshoots it.
    score().AddDeleteNum(30);
    score().AddScore();
    EXPECT_EQ(score().Score(), 999999999);

    score().AddScore();  // nothing waiting
    EXPECT_EQ(score().Score(), 999999999);
}

TEST_F(ScoreDataTest, RetryKeepsTheScoreAndClearLeavesTheCount) {
    score().SetScore(5000);
    score().SetHighScore(7000);
    // The retry flag decides what Initialize does: when set, the 5000 points are carried on; when
    // not, the score starts from 0. The high score survives both.
    GameData::RetryAdsFlg = true;
    score().Initialize();
    EXPECT_EQ(score().Score(), 5000);
    GameData::RetryAdsFlg = false;
    score().Initialize();
    EXPECT_EQ(score().Score(), 0);
    EXPECT_EQ(score().HighScore(), 7000);

    score().AddDeleteNum(6);
    score().ClearDeleteNum();
    EXPECT_TRUE(score().Delete().empty());
    // Unlike AddScore, ClearDeleteNum drops the waiting entries but leaves the running total at 6.
    EXPECT_EQ(score().DeleteCount(), 6);
}
