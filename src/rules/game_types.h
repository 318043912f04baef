/*
 * The explicit values matter: ToString uses some of them as table positions, and Index turns a
 * poin or an angle into a plain array index.
 */
#pragma once
// Enumerations shared by every subsystem of the game.
#include <cstdint>

namespace bolubo {

enum class GAME_STATE : int32_t { OPENING = 0, START = 1, PLAY = 2, LEVEL_UP = 3, OVER = 4, ADS = 5 };
enum class MODE_TYPE : int32_t { SCORE_ATTACK = 0, NORMAL = 1, EXPERT = 2 };
enum class INPUT_TYPE : int32_t { TAP = 0, FLICK = 1 };
enum class THROW_TYPE : int32_t { ONE = 0, TWO = 1 };
// MAX is no poin but the number of them, 2, as ANGLE_MAX is 4 for the angles.
enum class MY_POIN : int32_t { MAIN = 0, SUB = 1, MAX = 2 };
enum class POIN_ANGLE : int32_t { ANGLE_0 = 0, ANGLE_90 = 1, ANGLE_180 = 2, ANGLE_270 = 3, ANGLE_MAX = 4 };
// Max also counts None, so it is 6 for five real kinds.
enum class AdType : int32_t { None = 0, LevelUp = 1, TitleScene = 2, ScoreScene = 3, MainScene = 4, AdsPoin = 5, Max = 6 };

constexpr int Index(MY_POIN p) { return static_cast<int>(p); }
constexpr int Index(POIN_ANGLE a) { return static_cast<int>(a); }

const char* ToString(GAME_STATE s);
const char* ToString(MODE_TYPE m);
const char* ToString(INPUT_TYPE t);
const char* ToString(THROW_TYPE t);

}  // namespace bolubo
