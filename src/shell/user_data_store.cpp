// The player record's stored part: the highest level reached in the stage modes.
#include <algorithm>

#include "rules/game_data.h"
#include "rules/user_data.h"
#include "shell/save_data.h"
#include "shell/save_key.h"

namespace bolubo {

void UserData::SetUserClearLevel(int value) {
    if (GameData::ModeType == MODE_TYPE::SCORE_ATTACK) return;
    const int level = std::clamp(value, MIN_LEVEL_INDEX, MAX_LEVEL_INDEX);
    if (UserClearLevel >= level) return;
    UserClearLevel = level;
    SaveData::SetInt(SaveKey::UserClearLevel, level);
    SaveData::Save();
}

void UserData::LoadUserClearLevel() {
    UserClearLevel = std::clamp(SaveData::GetInt(SaveKey::UserClearLevel, 0), MIN_LEVEL_INDEX, MAX_LEVEL_INDEX);
}

}  // namespace bolubo
