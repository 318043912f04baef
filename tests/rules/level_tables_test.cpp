// Every entry of the level tables against the runs they are written as: each value is the float
// nearest to its decimal, read from the decimal text itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "pieces/level_data.h"

using bolubo::LevelData;

namespace {

// A run "first..last: start down by step", in ten-thousandths of a second.
struct Run {
    // Both ends are included, and entry i of a run is start - step * (i - first). Whole
    // ten-thousandths keep that arithmetic exact, so rounding happens once, when the result is
    // turned into a float.
    int first, last, start, step;
};

// Prints the number as a decimal and lets strtof round it, so 7925 is read from "0.7925". The %04d
// keeps the zeros after the point: 50500 gives "5.0500", where a plain %d would give "5.500". The
// argument must not be negative.
float NearestFloat(int tenThousandths) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%04d", tenThousandths / 10000, tenThousandths % 10000);
    return std::strtof(text, nullptr);
}

std::vector<float> Expand(const std::vector<Run>& runs) {
    // -1 marks an entry that no run has set; ExpectTable relies on it to report gaps. Runs are
    // written by index without a bounds check, so they must end below LEVELS, and where two
    // overlap the later one wins.
    std::vector<float> out(LevelData::LEVELS, -1.0f);
    for (const Run& r : runs)
        for (int i = r.first; i <= r.last; ++i) out[static_cast<size_t>(i)] = NearestFloat(r.start - r.step * (i - r.first));
    return out;
}

const std::vector<Run> kNormalRuns = {
    {0, 0, 70000, 0},       {1, 9, 60000, 1000},    {10, 50, 50000, 500},  {51, 60, 29000, 1000},
    {61, 78, 19750, 250},   {79, 82, 15000, 250},   {83, 83, 14400, 0},    {84, 89, 13750, 250},
    {90, 98, 12000, 250},   {99, 109, 9500, 100},   {110, 121, 8475, 25},  {122, 134, 8275, 25},
    {135, 135, 7935, 0},    {136, 140, 7925, 25},   {141, 160, 7700, 25},  {161, 161, 7100, 0},
    {162, 189, 7175, 25},   {190, 199, 6400, 100},
};

template <size_t N>
void ExpectTable(const std::array<float, N>& table, const std::vector<float>& expected, const char* name) {
    // The expected vector must hold at least N values, as it is indexed without a check.
    for (size_t i = 0; i < N; ++i) {
        // A failed ASSERT leaves only this helper; the calling test goes on to its next table.
        ASSERT_GE(expected[i], 0.0f) << name << " has no run for " << i;
        // Exact equality is intended: a table entry one float step away from its decimal must
        // fail.
        EXPECT_EQ(table[i], expected[i]) << name << "[" << i << "]";
    }
}

}  // namespace

TEST(LevelTables, EveryEntryIsTheNearestFloatOfItsDecimal) {
    // The runs end where they are written to end.
    const std::vector<float> normal = Expand(kNormalRuns);
    // These literals check Expand and the runs before the game's table is compared. Entry 50 is
    // 50000 - 500 * 40 = 30000, which is 3.0.
    EXPECT_EQ(normal[50], 3.0f);
    EXPECT_EQ(normal[98], 1.0f);
    EXPECT_EQ(normal[134], 0.7975f);
    EXPECT_EQ(normal[189], 0.65f);
    ExpectTable(LevelData::DEFALUT_SPEED, normal, "DEFALUT_SPEED");

    std::vector<float> expert = Expand({
        {0, 0, 70000, 0},     {1, 9, 60000, 1000},  {10, 29, 60000, 500}, {30, 50, 40000, 500},
        {51, 59, 29000, 1000}, {60, 69, 20900, 100}, {70, 88, 20000, 250}, {89, 92, 15000, 250},
        {93, 93, 14400, 0},   {94, 97, 13750, 250}, {98, 98, 12000, 0},   {99, 99, 10000, 0},
        {100, 109, 9400, 100},
    });
    // The runs above stop at 109, so the rest is still -1 until it is taken from the normal table.
    for (size_t i = 110; i < LevelData::LEVELS; ++i) expert[i] = normal[i];
    EXPECT_EQ(expert[29], 5.05f);
    EXPECT_EQ(expert[88], 1.55f);
    EXPECT_EQ(expert[97], 1.3f);
    ExpectTable(LevelData::EXPERT_DEFALUT_SPEED, expert, "EXPERT_DEFALUT_SPEED");

    std::vector<float> scoreAttack = Expand({
        {0, 10, 35000, 500}, {11, 20, 29000, 1000}, {21, 38, 19750, 250},
        {39, 42, 55000, 5000}, {43, 44, 38000, 2000}, {45, 59, 35000, 1000},
    });
    // Copies from the finished expert list, so entries from 110 on are the normal values again.
    // This has to come after the expert tail has been filled.
    for (size_t i = 60; i < LevelData::LEVELS; ++i) scoreAttack[i] = expert[i];
    EXPECT_EQ(scoreAttack[10], 3.0f);
    EXPECT_EQ(scoreAttack[42], 4.0f);
    EXPECT_EQ(scoreAttack[59], 2.1f);
    ExpectTable(LevelData::SCORE_ATTACK_DEFALUT_SPEED, scoreAttack, "SCORE_ATTACK_DEFALUT_SPEED");
}

TEST(LevelTables, LevelUpThresholdsAndTheirTotal) {
    // An entry is value + perTen * (whole tens since first) + perLevel * (entries since first).
    struct Block {
        int first, last, value, perTen, perLevel;
    };
    const Block blocks[] = {
        {0, 39, 12, 0, 0}, {40, 59, 10, 0, 0}, {60, 99, 12, 0, 0}, {100, 189, 20, 2, 0}, {190, 199, 40, 0, 5},
    };
    for (const Block& b : blocks)
        for (int i = b.first; i <= b.last; ++i)
            EXPECT_EQ(LevelData::LEVEL_UP[static_cast<size_t>(i)], b.value + b.perTen * ((i - b.first) / 10) + b.perLevel * (i - b.first))
                << i;
    // Entry 180 lies eight whole tens into its block: 20 + 2 * 8 = 36. Entry 199 is nine past 190:
    // 40 + 5 * 9 = 85.
    EXPECT_EQ(LevelData::LEVEL_UP[180], 36);
    EXPECT_EQ(LevelData::LEVEL_UP[199], 85);
    // Entry 199 is never consulted: advancement stops there.
    EXPECT_EQ(std::accumulate(LevelData::LEVEL_UP.begin(), LevelData::LEVEL_UP.begin() + LevelData::MAX_LEVEL, 0), 4220);
    EXPECT_EQ(LevelData::ADS.size(), 1u);
    EXPECT_EQ(LevelData::ADS[0], 200);
    EXPECT_EQ(LevelData::MAX_LEVEL_ADS_DELETE_COUNT, 500);
}
