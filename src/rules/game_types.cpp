/*
 * Gives fixed names to four enumerations; the two tables are indexed by the enum's value, so a new
 * enumerator needs its name at the same position.
 */
#include "rules/game_types.h"

namespace bolubo {

const char* ToString(GAME_STATE s) {
    static const char* const names[] = {"OPENING", "START", "PLAY", "LEVEL_UP", "OVER", "ADS"};
    return names[static_cast<int>(s)];
}
const char* ToString(MODE_TYPE m) {
    static const char* const names[] = {"score_attack", "normal", "expert"};
    return names[static_cast<int>(m)];
}
const char* ToString(INPUT_TYPE t) { return t == INPUT_TYPE::TAP ? "tap" : "flick"; }
const char* ToString(THROW_TYPE t) { return t == THROW_TYPE::ONE ? "one" : "two"; }

}  // namespace bolubo
