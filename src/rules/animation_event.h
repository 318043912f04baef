#pragma once
// Receiver of the events placed inside animation clips: the special blocks' blasts, the chain
// and level-up banners and the opening and game-over sounds. Each operation acts at the
// position of the object that carries the animation.
#include <string>

#include "platform/engine.h"

namespace bolubo {

class AnimationEvent : public engine::Component {
public:
    // Event names as they appear in the clips.
    static constexpr const char* HORIZONTAL_LINE_TRIGGER = "HorizontalLineTrigger";
    static constexpr const char* VERTICAL_LINE_TRIGGER = "VerticalLineTrigger";
    static constexpr const char* DIAGONAL_L_TRIGGER = "Diagonal_L_Trigger";
    static constexpr const char* DIAGONAL_R_TRIGGER = "Diagonal_R_Trigger";
    static constexpr const char* AROUND_TRIGGER = "Around_Trigger";
    static constexpr const char* COMBO_TRIGGER = "Combo_Trigger";
    static constexpr const char* LEVEL_UP_TRIGGER = "LevelUp_Trigger";
    static constexpr const char* PLAY_GAME_START_SE = "PlayGameStartSE";
    static constexpr const char* PLAY_GAME_OVER_SE = "PlayGameOverSE";

    void OnAnimationEvent(const std::string& name) override;

    void HorizontalLineTrigger();
    void VerticalLineTrigger();
    void Diagonal_L_Trigger();
    void Diagonal_R_Trigger();
    void Around_Trigger();
    void Combo_Trigger();
    void LevelUp_Trigger();
    void PlayGameStartSE();
    void PlayGameOverSE();
};

}  // namespace bolubo
