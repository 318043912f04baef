#pragma once
// The player record: level, stage, name and the round's score record.
#include <functional>
#include <string>

#include "rules/score_data.h"

namespace bolubo {

class UserData {
public:
    int UserId = 0;
    int UserLevel = 0;        // 0..199; the player sees it plus one
    int UserClearLevel = 0;   // highest level index reached in the stage modes
    int StartUserLevel = 0;   // where a stage-mode round starts
    int UserStage = 0;        // backdrop shown, 0..4
    int SelectUserStage = 0;  // stage chosen on the mode-select screen
    std::string UserName;
    ScoreData scoreData;      // the score record of the current round

    // Clamps to 0..199 and asks the level display to show it.
    void SetUserLevel(int value);
    void SetStartUserLevel(int value);
    // Records a reached level in the stage modes and saves it when it is a new best.
    void SetUserClearLevel(int value);
    void LoadUserClearLevel();

    // The level display registers here while it exists (it lives in the round scene).
    static inline std::function<void(int)> LevelDisplay;

    static constexpr int MIN_LEVEL_INDEX = 0;
    static constexpr int MAX_LEVEL_INDEX = 199;
};

}  // namespace bolubo
