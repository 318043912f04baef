#pragma once
// The round: starts every part in a fixed order, then runs the per-frame loop over GAME_STATE,
// with pause, suspension, the ads-poin pause and the three ways out of a round.
#include <string>

#include "platform/engine.h"
#include "platform/task.h"
#include "platform/text.h"
#include "rules/game_types.h"
#include "rules/singleton_component.h"

namespace bolubo {

class GameManager : public SingletonComponent<GameManager> {
public:
    static constexpr engine::TextId RETRY_MESSAGE = engine::TextId::RetryWithAd;

    void Start() override;
    engine::Task GameLoop();
    // One step of the loop (what GameLoop runs every frame).
    void LoopStep();

    void SetState(GAME_STATE gameState) { m_state = gameState; }
    GAME_STATE state() const { return m_state; }

    void OnPauseButton();
    void OnReStartButton();
    // On a retry button, false offers the continue with an advertisement and true starts a
    // fresh round; on the title and score buttons, false keeps a score-attack score.
    void OnRetryButton(bool isInitScore);
    void Retry(bool isInitScore);
    void OnReturnTitleButton(bool isInitScore);
    void OnScoreButton(bool isInitScore);
    void BeginPoinAds();
    void EndPoinAds();

    // The result pop-up's share button: the message for the mode with the share picture.
    void OnClickShareButton();
    std::string GetShareMessage() const;

    // The window losing or regaining focus is the foreground hook.
    void OnApplicationFocus(bool focused) override;
    void OnSuspend();
    void OnResume();

    bool isPause() const { return m_isPause; }
    bool isSuspended() const { return m_isSuspended; }
    bool doOnceFlg() const { return m_doOnceFlg; }
    int adsIndex() const { return m_adsIndex; }
    bool isAdsPending() const { return m_isAdsPending; }

    // Panels built by the round scene.
    engine::Ref<engine::GameObject> m_pausePanel;
    engine::Ref<engine::GameObject> m_resumePanel;  // "tap to resume" after a suspension

private:
    void OpeningStep();
    void TapToStartStep();
    void PlayStep();
    void LevelUpStep();
    void GameOverStep();
    bool Freeze();    // the shared part of pause and the ads-poin pause; false when refused
    void Unfreeze();
    static void ShowPanel(const engine::Ref<engine::GameObject>& panel, bool show);

    GAME_STATE m_state = GAME_STATE::OPENING;
    int m_adsIndex = 0;
    bool m_isAdsPending = false;
    bool m_isPause = false;
    bool m_doOnceFlg = false;
    bool m_isSuspended = false;
    GAME_STATE m_resumeState = GAME_STATE::PLAY;  // where the tap-to-start prompt goes on
};

}  // namespace bolubo
