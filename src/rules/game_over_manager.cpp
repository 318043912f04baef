/*
 * Takes a round from the danger warnings to its result. GameOverEffectAnimation switches the
 * effects on by danger level. After the loss, Finish_GameOverAnimation has to be polled until it
 * returns true, since each call only sets bools and tests clips. GameOverPopUp then opens the
 * result and settles the high score. Begin comes first, to hide the pop-up and arm it again.
 */
#include "rules/game_over_manager.h"

#include "online/ads_manager.h"
#include "presentation/score_num_ctrl_controller.h"
#include "rules/animation_key.h"
#include "rules/game_data.h"
#include "shell/round_recorder.h"
#include "shell/save_data.h"
#include "shell/save_key.h"

namespace bolubo {
namespace {
// Danger level (poins below the line / 10) from which each effect shows.
constexpr float kEffectThresholds[GameOverManager::EFFECT_COUNT] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get()) o->SetActive(active);
}
}  // namespace

void GameOverManager::Begin() {
    SetActive(m_gameOverPopUp, false);
    SetActive(m_newRecord, false);
    m_popUpOpened = false;
}

bool GameOverManager::EffectFinished(int index) const {
    const engine::Animator* animator = m_gameOverEffectAnimator[static_cast<size_t>(index)].get();
    // A missing effect must not hold up the game-over animation.
    return !animator || GameData::FinishedAnim(AnimationKey::GAME_OVER_EFFECT, animator);
}

void GameOverManager::GameOverEffectAnimation(float value) {
    // Each effect waits for the one before it, so they grow and shrink one after another.
    for (int i = 0; i < EFFECT_COUNT; ++i) {
        engine::Animator* animator = m_gameOverEffectAnimator[static_cast<size_t>(i)].get();
        if (!animator) continue;
        // Level and predecessor must both allow it: 0.5 passes 0.2 and 0.4, so effect 0 comes on
        // at once, effect 1 when effect 0 has finished, and the rest stay off.
        const bool on = value >= kEffectThresholds[i] && (i == 0 || EffectFinished(i - 1));
        animator->SetBool(AnimationKey::GAME_OVER_EFFECT, on);
    }
}

void GameOverManager::GameOverAnimation() {
    for (int i = 0; i < EFFECT_COUNT; ++i) {
        if (!EffectFinished(i)) {
            // 1.0 meets every threshold, so the effects still missing fill in before the game-over
            // clip may start.
            GameOverEffectAnimation(1.0f);
            return;
        }
    }
    if (engine::Animator* animator = m_gameOverAnimator.get()) animator->SetBool(AnimationKey::GAME_OVER, true);
}

bool GameOverManager::Finish_GameOverAnimation() {
    GameOverAnimation();
    const engine::Animator* animator = m_gameOverAnimator.get();
    return !animator || GameData::FinishedAnim(AnimationKey::GAME_OVER, animator);
}

void GameOverManager::GameOverPopUp() {
    // Runs once per Begin, however often the pop-up is polled.
    if (!m_popUpOpened) {
        m_popUpOpened = true;
        SetActive(m_gameOverPopUp, true);
        ScoreData& score = GameData::User().scoreData;
        if (auto* digits = ScoreNumCtrlController::Instance()) digits->GameOverScoreView(score.Score());
        if (auto* ads = AdsManager::Instance()) ads->ShowBannerAd();
        // Strictly greater: equalling the stored score, or ending on 0 with nothing stored, is no
        // record.
        if (GameData::ModeType == MODE_TYPE::SCORE_ATTACK && score.Score() > SaveData::GetInt(SaveKey::HighScore, 0)) {
            SetActive(m_newRecord, true);
            score.SetHighScore(score.Score());
            SaveData::SetInt(SaveKey::HighScore, score.Score());
            SaveData::Save();
            RoundRecorder::KeepBest(score.Score());
        }
    }
    // The score scene belongs to score attack.
    if (GameData::ModeType != MODE_TYPE::SCORE_ATTACK) SetActive(m_scoreButton, false);
}

// Zero scale hides the effects but leaves their bools alone, so ReStart brings them back; the
// danger clip animates only alpha and does not overwrite the scale.
void GameOverManager::ScaleEffects(float scale) {
    for (const auto& animator : m_gameOverEffectAnimator)
        if (engine::Animator* a = animator.get()) a->gameObject().transform().SetLocalScale({scale, scale, 1});
}

void GameOverManager::Pause() { ScaleEffects(0); }
void GameOverManager::ReStart() { ScaleEffects(1); }

}  // namespace bolubo
