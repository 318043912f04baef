#pragma once
// Per-level tables, indexed by the 0-based level index: poins to clear for the next level, the
// interstitial marks, and the advance step time (seconds per row) of each mode.
#include <array>

namespace bolubo {

class LevelData {
public:
    static constexpr int MAX_LEVEL = 199;
    static constexpr int MAX_ADS = 0;
    static constexpr int MAX_LEVEL_ADS_DELETE_COUNT = 500;
    static constexpr int LEVELS = MAX_LEVEL + 1;

    static const std::array<int, LEVELS> LEVEL_UP;
    static const std::array<int, MAX_ADS + 1> ADS;
    static const std::array<float, LEVELS> DEFALUT_SPEED;
    static const std::array<float, LEVELS> EXPERT_DEFALUT_SPEED;
    static const std::array<float, LEVELS> SCORE_ATTACK_DEFALUT_SPEED;
};

}  // namespace bolubo
