#pragma once
// The clips of the round's own banners and warnings: the game-start banner, the five danger
// effects and the game-over animation.
#include <memory>

#include "platform/animation.h"

namespace bolubo {

inline constexpr float GAME_START_SECONDS = 2.0f;
inline constexpr float DANGER_EFFECT_SECONDS = 0.3f;
inline constexpr float GAME_OVER_SECONDS = 1.5f;

// "Idle" hidden; the bool "GameStart" plays "GameStart" (READY?, then GO!) with the opening sound.
std::shared_ptr<const engine::AnimatorController> GameStartBannerController();
// "Idle" invisible; the bool "GameOverEffect" fades the red edge in, clearing it fades it out.
std::shared_ptr<const engine::AnimatorController> DangerEffectController();
// "Idle" hidden; the bool "GameOver" plays "GameOver" with the game-over sound.
std::shared_ptr<const engine::AnimatorController> GameOverController();

}  // namespace bolubo
