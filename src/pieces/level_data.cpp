/*
 * Expands short lists of runs into the per-level tables during static initialization. Build checks
 * that the runs join up, end on their stated values and cover the levels; a mistake throws, which
 * at this stage ends the program. kNormal, kExpert and kScoreAttack must keep this order, since
 * each later table copies its tail from the one before.
 */
#include "pieces/level_data.h"

#include <stdexcept>
#include <string>

namespace bolubo {
namespace {

// "first..last: start down by step to end", in ten-thousandths of a second so that every value
// is the float nearest to the decimal it stands for.
struct Run {
    int first, last;
    int start, step, end;
};

using Speeds = std::array<float, LevelData::LEVELS>;

// With from given, the runs must stop exactly before copyFrom and the remaining levels are copied
// from that table; without it they must reach the last level. next is the first level not yet
// filled.
Speeds Build(std::initializer_list<Run> runs, const Speeds* from = nullptr, int copyFrom = LevelData::LEVELS) {
    Speeds out{};
    int next = 0;
    for (const Run& r : runs) {
        if (r.first != next) throw std::logic_error("speed runs leave a gap at " + std::to_string(next));
        // For {1, 9, 60000, 1000, 52000}, level 3 gets 60000 - 1000 * 2 = 58000, which is 5.8
        // seconds.
        for (int i = r.first; i <= r.last; ++i)
            out[static_cast<size_t>(i)] = static_cast<float>((r.start - r.step * (i - r.first)) / 10000.0);
        // The end value is redundant on purpose, as a check on the other numbers: 60000 - 1000 * 8
        // = 52000 for levels 1 to 9.
        if (r.start - r.step * (r.last - r.first) != r.end)
            throw std::logic_error("speed run " + std::to_string(r.first) + " does not end where written");
        next = r.last + 1;
    }
    if (from) {
        if (next != copyFrom) throw std::logic_error("speed runs do not reach the shared tail");
        for (int i = copyFrom; i < LevelData::LEVELS; ++i) out[static_cast<size_t>(i)] = (*from)[static_cast<size_t>(i)];
        next = LevelData::LEVELS;
    }
    if (next != LevelData::LEVELS) throw std::logic_error("speed runs do not cover every level");
    return out;
}

// From level 100 the count grows by 2 every ten levels, from 20 up to 36 at 180 to 189; from 190
// it grows by 5 a level, from 40 up to 85 at 199.
std::array<int, LevelData::LEVELS> BuildLevelUp() {
    std::array<int, LevelData::LEVELS> out{};
    for (int i = 0; i < LevelData::LEVELS; ++i) {
        int v;
        if (i < 40) v = 12;
        else if (i < 60) v = 10;
        else if (i < 100) v = 12;
        else if (i < 190) v = 20 + 2 * ((i - 100) / 10);
        else v = 40 + 5 * (i - 190);
        out[static_cast<size_t>(i)] = v;
    }
    return out;
}

const Speeds kNormal = Build({
    {0, 0, 70000, 0, 70000},
    {1, 9, 60000, 1000, 52000},
    {10, 50, 50000, 500, 30000},
    {51, 60, 29000, 1000, 20000},
    {61, 78, 19750, 250, 15500},
    {79, 82, 15000, 250, 14250},
    {83, 83, 14400, 0, 14400},
    {84, 89, 13750, 250, 12500},
    {90, 98, 12000, 250, 10000},
    {99, 109, 9500, 100, 8500},
    {110, 121, 8475, 25, 8200},
    {122, 134, 8275, 25, 7975},
    {135, 135, 7935, 0, 7935},
    {136, 140, 7925, 25, 7825},
    {141, 160, 7700, 25, 7225},
    {161, 161, 7100, 0, 7100},
    {162, 189, 7175, 25, 6500},
    {190, 199, 6400, 100, 5500},
});

// Levels 110 to 199 are kNormal's, so an edit there changes this table as well.
const Speeds kExpert = Build(
    {
        {0, 0, 70000, 0, 70000},
        {1, 9, 60000, 1000, 52000},
        {10, 29, 60000, 500, 50500},
        {30, 50, 40000, 500, 30000},
        {51, 59, 29000, 1000, 21000},
        {60, 69, 20900, 100, 20000},
        {70, 88, 20000, 250, 15500},
        {89, 92, 15000, 250, 14250},
        {93, 93, 14400, 0, 14400},
        {94, 97, 13750, 250, 13000},
        {98, 98, 12000, 0, 12000},
        {99, 99, 10000, 0, 10000},
        {100, 109, 9400, 100, 8500},
    },
    &kNormal, 110);

// From level 60 on the values are kExpert's, and therefore kNormal's from 110.
const Speeds kScoreAttack = Build(
    {
        {0, 10, 35000, 500, 30000},
        {11, 20, 29000, 1000, 20000},
        {21, 38, 19750, 250, 15500},
        {39, 42, 55000, 5000, 40000},  // the fifth colour enters: the advance slows sharply
        {43, 44, 38000, 2000, 36000},
        {45, 59, 35000, 1000, 21000},
    },
    &kExpert, 60);

}  // namespace

const std::array<int, LevelData::LEVELS> LevelData::LEVEL_UP = BuildLevelUp();
// The single mark lies above MAX_LEVEL, so no valid level index equals it.
const std::array<int, LevelData::MAX_ADS + 1> LevelData::ADS = {200};
const std::array<float, LevelData::LEVELS> LevelData::DEFALUT_SPEED = kNormal;
const std::array<float, LevelData::LEVELS> LevelData::EXPERT_DEFALUT_SPEED = kExpert;
const std::array<float, LevelData::LEVELS> LevelData::SCORE_ATTACK_DEFALUT_SPEED = kScoreAttack;

}  // namespace bolubo
