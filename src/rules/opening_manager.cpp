/*
 * Runs the opening of a round: Begin resets the state and handles the first-round hint, then
 * IUpdate is polled until it returns false. A tutorial has to be chosen after Begin, which sets
 * Opening.
 */
#include "rules/opening_manager.h"

#include "pieces/border_line_hint.h"
#include "platform/input.h"
#include "rules/animation_key.h"
#include "rules/game_data.h"
#include "shell/save_data.h"
#include "shell/save_key.h"

namespace bolubo {

void OpeningManager::Begin() {
    if (engine::GameObject* banner = m_gameStartUI.get()) m_gameStartUIAnimator = banner->GetComponentInChildren<engine::Animator>();
    m_state = State::Opening;
    // A player's first round says what the border line is, while the mass races down to it.
    if (SaveData::GetInt(SaveKey::IsFirstPlaying, GameData::PLAY_FIRST_YES) == GameData::PLAY_FIRST_YES)
        if (BorderLineHint* hint = BorderLineHint::TryInstance()) hint->Show();
    // Written after the check above, which would otherwise never find a first round.
    SaveData::SetInt(SaveKey::IsFirstPlaying, GameData::PLAY_FIRST_NO);
    SaveData::Save();
}

bool OpeningManager::IUpdate() {
    if (m_state == State::Tutorial) {
        if (engine::Input::GetMouseButtonDown(0)) {
            if (engine::GameObject* tutorial = m_tutorialUI.get()) tutorial->SetActive(false);
            m_state = State::Opening;
        }
        // The press that closes the tutorial still returns true, so the banner starts on the next
        // call.
        return true;
    }
    engine::GameObject* banner = m_gameStartUI.get();
    engine::Animator* animator = m_gameStartUIAnimator.get();
    if (banner) banner->SetActive(true);
    if (animator) {
        animator->SetBool(AnimationKey::GAME_START, true);
        // Without an animator there is nothing to wait for and the opening ends at once.
        if (!GameData::FinishedAnim(AnimationKey::GAME_START, animator)) return true;
    }
    if (banner) banner->SetActive(false);
    return false;
}

}  // namespace bolubo
