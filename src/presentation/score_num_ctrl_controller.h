#pragma once
// The score as a row of digit sprites, during play and on the game-over pop-up.
#include <array>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"
#include "rules/singleton_component.h"

namespace bolubo {

class ScoreNumCtrlController : public SingletonComponent<ScoreNumCtrlController> {
public:
    static constexpr int MAX_DIGIT = 9;  // 999,999,999 fits exactly

    // Set by the scene. Digit rows are ones first.
    std::array<std::string, 10> m_numImage;
    std::array<engine::Ref<engine::GameObject>, MAX_DIGIT> m_digits;
    std::array<engine::Ref<engine::GameObject>, MAX_DIGIT> m_GameOverdigits;
    float m_widthInterval = 0;  // canvas units between in-play digits
    // The row that holds m_GameOverdigits; Begin() moves it into the round's game-over pop-up.
    engine::Ref<engine::GameObject> m_gameOverScoreRow;

    // Takes the digit images, spreads the in-play digits leftwards from the ones digit and puts
    // the game-over row into the pop-up.
    void Begin();
    void View(int score);
    void GameOverScoreView(int score);

    const std::vector<int>& number() const { return m_number; }

private:
    void Show(int score, const std::array<engine::Ref<engine::Image>, MAX_DIGIT>& images);

    std::vector<int> m_number;  // digits of the last number shown, ones first
    std::array<engine::Ref<engine::Image>, MAX_DIGIT> m_digitImgs;
    std::array<engine::Ref<engine::Image>, MAX_DIGIT> m_gameOverDigitImgs;
    std::array<float, MAX_DIGIT> m_digitBaseX{};  // scene x of each in-play digit
    bool m_baseTaken = false;
};

}  // namespace bolubo
