/*
 * Turns per-frame game state into a list of moments. Watch samples the managers and the score once
 * per call, and Note keeps the previous answer for each condition so that only a change from false
 * to true is listed. A manager that does not exist counts as false.
 */
#include "app/run_events.h"

#include "presentation/effect_manager.h"
#include "rules/game_data.h"
#include "rules/game_manager.h"

namespace bolubo::app {

// With chain lengths 1, 2, 3, 0, 2 on frames 10 to 14, "chain" is listed for 11 and 14.
void RunEvents::Note(long long frame, const char* what, bool now, bool& before) {
    if (now && !before) events_.emplace_back(frame, what);
    before = now;
}

void RunEvents::Watch(long long frame) {
    const GameManager* game = GameManager::TryInstance();
    const EffectManager* effects = EffectManager::TryInstance();
    Note(frame, "chain", GameData::User().scoreData.Chain() >= 2, chain_);
    const bool blasting = effects && (!effects->horizontalLineEffects().empty() || !effects->verticalLineEffects().empty() ||
                                      !effects->diagonalLEffects().empty() || !effects->diagonalREffects().empty() ||
                                      !effects->aroundEffects().empty());
    Note(frame, "blast", blasting, blast_);
    Note(frame, "all_clear", effects && !effects->allDeleteEffects().empty(), allClear_);
    Note(frame, "level_up", game && game->state() == GAME_STATE::LEVEL_UP, levelUp_);
    Note(frame, "game_over", game && game->state() == GAME_STATE::OVER, over_);
}

}  // namespace bolubo::app
