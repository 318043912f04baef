/*
 * Holds compile-time constants and no state. The strings must match the names in the animator
 * controllers letter for letter, since the compiler cannot notice a mismatch.
 */
#pragma once
// Animation parameter and state names shared by the parts that drive state machines.

namespace bolubo {

struct AnimationKey {
    static constexpr float POIN_WALK_DEF_SPEED = 0.3f;   // "WalkSpeed" while the backdrop stands still
    static constexpr float POIN_WALK_HIGH_SPEED = 0.7f;  // "WalkSpeed" while it scrolls to the next stage
    static constexpr const char* POIN_IDLE = "Idle";
    static constexpr const char* POIN_REMOVE = "Remove";
    static constexpr const char* POIN_WALK = "Walk";
    static constexpr const char* POIN_HOLD = "Hold";
    static constexpr const char* POIN_ATTACK = "Attack";
    static constexpr const char* POIN_FALL = "Fall";
    static constexpr const char* POIN_WALK_SPEED = "WalkSpeed";
    static constexpr const char* TOUCH = "Touch";
    // The block names from here to AROUND_BLOCK differ from the clip event names in
    // AnimationEvent, such as "HorizontalLineTrigger".
    static constexpr const char* HORIZONTAL_LINE = "HorizontalLine";
    static constexpr const char* VERTICAL_LINE = "VerticalLine";
    static constexpr const char* DIAGONAL_L_BLOCK = "Diagonal_L_Block";
    static constexpr const char* DIAGONAL_R_BLOCK = "Diagonal_R_Block";
    static constexpr const char* AROUND_BLOCK = "Around_Block";
    static constexpr const char* SKULL_MOVE = "Move";
    static constexpr const char* SKULL_MOVE_SPD = "MoveSpeed";
    static constexpr const char* ALL_DELETE_EFFECT = "AllDelete";
    static constexpr const char* COMBO_EFFECT = "ComboEffect";
    // A prefix, completed with the chain count: chain 3 gives "Combo_3". ScoreManager uses the
    // result both as a trigger and as a state name, so the two must be named alike.
    static constexpr const char* COMBO = "Combo_";
    // Also the one key that ScoreManager::SetAnimation accepts; it ignores other strings.
    static constexpr const char* LEVEL_UP = "LevelUp";
    static constexpr const char* GAME_START = "GameStart";
    static constexpr const char* GAME_OVER_EFFECT = "GameOverEffect";
    static constexpr const char* GAME_OVER = "GameOver";
};

}  // namespace bolubo
