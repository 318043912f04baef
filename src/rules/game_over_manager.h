#pragma once
// The rising danger effects while poins pile up below the game-over line, the game-over
// animation and the pop-up with the final score and the high-score check.
#include <array>

#include "platform/animation.h"
#include "platform/engine.h"
#include "rules/singleton_component.h"

namespace bolubo {

class GameOverManager : public SingletonComponent<GameOverManager> {
public:
    static constexpr int EFFECT_COUNT = 5;
    static constexpr const char* HIGH_SCORE_KEY = "HighScore";

    void Begin();
    // value: poins below the game-over line divided by ten.
    void GameOverEffectAnimation(float value);
    void GameOverAnimation();
    bool Finish_GameOverAnimation();
    void GameOverPopUp();
    void Pause();
    void ReStart();

    engine::Ref<engine::GameObject> m_gameOverPopUp;
    engine::Ref<engine::GameObject> m_scoreButton;
    engine::Ref<engine::GameObject> m_newRecord;
    std::array<engine::Ref<engine::Animator>, EFFECT_COUNT> m_gameOverEffectAnimator;
    engine::Ref<engine::Animator> m_gameOverAnimator;

    bool isPopUpOpened() const { return m_popUpOpened; }

private:
    bool EffectFinished(int index) const;
    void ScaleEffects(float scale);

    bool m_popUpOpened = false;
};

}  // namespace bolubo
