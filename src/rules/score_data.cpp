#include "rules/score_data.h"

#include <algorithm>
#include <cstdint>

#include "rules/game_data.h"

namespace bolubo {
namespace {
struct ModeMultiplier {
    MODE_TYPE mode;
    int magnification;
};
constexpr ModeMultiplier kMultipliers[] = {
    {MODE_TYPE::SCORE_ATTACK, 100},
    {MODE_TYPE::NORMAL, 10},
    {MODE_TYPE::EXPERT, 200},
};
}  // namespace

void ScoreData::Initialize() {
    // A rewarded retry continues the previous round, score included.
    if (!GameData::RetryAdsFlg) m_score = 0;
    m_chain = 0;
    m_deleteCount = 0;
    m_delete.clear();
    for (const auto& m : kMultipliers)
        if (m.mode == GameData::ModeType) m_magnification = m.magnification;
}

void ScoreData::AddDeleteNum(int num) {
    m_delete.push_back(num - m_deleteCount);
    m_deleteCount = num;
}

void ScoreData::AddScore() {
    const int64_t level = GameData::User().UserLevel;
    int64_t score = m_score;
    for (int a : m_delete) score += static_cast<int64_t>(m_chain) * (a - 3) * m_magnification + level * 100;
    // Only the top is clamped; the wide sum keeps a long chain from wrapping around.
    score = std::min<int64_t>(score, MAX_SCORE);
    m_score = static_cast<int>(std::max<int64_t>(score, INT32_MIN));
    m_deleteCount = 0;
    m_delete.clear();
}

}  // namespace bolubo
