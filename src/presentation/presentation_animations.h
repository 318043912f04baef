#pragma once
// The animation controllers of the round's read-outs and effects. Their clips carry the look
// (scale, rise, fade, sprite frames), so the state the game waits on is what the player sees.
#include <memory>
#include <string>

#include "platform/animation.h"

namespace bolubo {

// Read-out states exist for chains 1 to this; a longer chain shows its digits without a clip.
inline constexpr int MAX_ANIMATED_CHAIN = 99;
inline constexpr float CHAIN_READOUT_SECONDS = 0.5f;
inline constexpr float LEVEL_UP_BANNER_SECONDS = 1.6f;
inline constexpr const char* READOUT_IDLE = "Idle";

// "Idle" and one state "Combo_<n>" per chain, each entered by the trigger of the same name.
// Up to the longest chain shown beside the clear the read-out rises from where it was put;
// longer chains, shown at one fixed place, only swell there.
std::shared_ptr<const engine::AnimatorController> ChainReadoutController();

// "Idle" (hidden) and "LevelUp" while the bool "LevelUp" is set; the clip's end cue reports
// the banner as finished.
std::shared_ptr<const engine::AnimatorController> LevelUpBannerController();

// One effect: a single one-shot state named `state` that flips through the four frames of
// `spriteBase` while it swells and fades. `cue`, when given, fires at cueTime.
struct EffectClip {
    std::string state;
    std::string spriteBase;
    float seconds = 0.4f;
    float startScale = 0.6f, endScale = 1.2f;
    std::string cue;
    float cueTime = 0;
};
std::shared_ptr<const engine::AnimatorController> EffectController(const EffectClip& clip);

}  // namespace bolubo
