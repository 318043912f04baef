#include "presentation/score_num_ctrl_controller.h"

#include "rules/game_over_manager.h"

namespace bolubo {

void ScoreNumCtrlController::Begin() {
    for (int i = 0; i < MAX_DIGIT; ++i) {
        m_digitImgs[i] = m_digits[i] ? m_digits[i]->GetComponent<engine::Image>() : nullptr;
        m_gameOverDigitImgs[i] = m_GameOverdigits[i] ? m_GameOverdigits[i]->GetComponent<engine::Image>() : nullptr;
    }
    // Spread from the scene's places, so a second Begin does not shift the row again.
    for (int i = 0; i < MAX_DIGIT; ++i) {
        auto* rect = m_digits[i] ? m_digits[i]->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect) continue;
        if (!m_baseTaken) m_digitBaseX[i] = rect->anchoredPosition.x;
        rect->anchoredPosition.x = m_digitBaseX[i] - m_widthInterval * static_cast<float>(i);
    }
    m_baseTaken = true;

    // The pop-up shows and hides the row with itself.
    const GameOverManager* gameOver = GameOverManager::TryInstance();
    if (m_gameOverScoreRow && gameOver && gameOver->m_gameOverPopUp) {
        m_gameOverScoreRow->transform().SetParent(&gameOver->m_gameOverPopUp->transform(), false);
        m_gameOverScoreRow->SetActive(true);
    }
}

void ScoreNumCtrlController::View(int score) { Show(score, m_digitImgs); }

void ScoreNumCtrlController::GameOverScoreView(int score) { Show(score, m_gameOverDigitImgs); }

void ScoreNumCtrlController::Show(int score, const std::array<engine::Ref<engine::Image>, MAX_DIGIT>& images) {
    m_number.clear();
    for (int rest = score; rest > 0; rest /= 10) m_number.push_back(rest % 10);
    // Digits past the number keep the scene's look (its leading zeros).
    for (size_t i = 0; i < m_number.size() && i < images.size(); ++i)
        if (auto* image = images[i].get()) image->sprite = m_numImage[static_cast<size_t>(m_number[i])];
}

}  // namespace bolubo
