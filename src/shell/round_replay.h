#pragma once
// A score-attack round as the player played it: the seed the round began with, the settings that
// shape it, and the input of each of its frames. The leaderboard service plays it again with this
// game's code and ranks the score the replay reaches, so the board holds only played rounds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"
#include "rules/field_data.h"
#include "rules/game_types.h"

namespace bolubo {

// Raised whenever a change makes a recorded round play out differently; a replay of another
// version is not played again, since it would reach another score.
constexpr int kSimulationVersion = 1;

struct RoundReplay {
    int simulation = kSimulationVersion;
    uint32_t seed = 1;  // the random seed at the round's first frame
    THROW_TYPE throwType = THROW_TYPE::TWO;
    INPUT_TYPE inputType = INPUT_TYPE::TAP;
    int width = 9;
    bool ads = true;
    int level = 0;      // the level index the round began at
    int score = 0;      // the score the round began with
    // Where the border line stood: rounds do not reset it, so a round after one that went past
    // level 19 begins with the line an earlier round moved down.
    float borderLineY = FieldData::DEF_BODER_LINE;
    engine::InputFrame before;  // the frame before the round's first (presses are edges)
    std::vector<engine::InputFrame> frames;
    bool operator==(const RoundReplay&) const = default;
};

// A text of a header line of JSON and one line per run of equal frames ("count down x y keys
// pad focused"): most frames repeat the one before, so a round of ten minutes stays small.
std::string EncodeRoundReplay(const RoundReplay& replay);

// Refuses, with the reason, anything not written by EncodeRoundReplay: a wrong header, bad
// numbers, a pointer that is not a finite position, runs that do not add up to the frames the
// header names, or more than maxFrames frames (checked before any frame is kept).
std::optional<RoundReplay> DecodeRoundReplay(std::string_view text, size_t maxFrames, std::string& error);

}  // namespace bolubo
