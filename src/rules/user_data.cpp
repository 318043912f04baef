/*
 * The level setters clamp, so out-of-range requests are harmless.
 */
#include "rules/user_data.h"

#include <algorithm>

namespace bolubo {

void UserData::SetUserLevel(int value) {
    UserLevel = std::clamp(value, MIN_LEVEL_INDEX, MAX_LEVEL_INDEX);
    // Passes the clamped level; no display may be registered.
    if (LevelDisplay) LevelDisplay(UserLevel);
}

void UserData::SetStartUserLevel(int value) { StartUserLevel = std::clamp(value, MIN_LEVEL_INDEX, MAX_LEVEL_INDEX); }

}  // namespace bolubo
