#pragma once
// Where the bot throws: every placement of the poin or pair in hand is tried on a copy of the
// field, and the one that clears most (or builds the biggest groups) high up wins.
#include <functional>
#include <vector>

#include "rules/game_types.h"
#include "rules/grid.h"

namespace bolubo::app {

struct Placement {
    int column = 0;                             // column of the main poin
    POIN_ANGLE angle = POIN_ANGLE::ANGLE_0;     // ignored for a single poin
    float value = 0;
};

struct Hand {
    int mainColor = 0;
    int subColor = -1;  // -1: a single poin
    bool verticalOnly = false;  // a flicked pair is always vertical
};

// The row a poin thrown up `column` comes to rest in, or -1 when the column cannot take one.
int LandingRow(const Grid<int>& field, int column, int launchRow);

// The best placement by the bot's judgement; `skill` 0..1 is the share of moves it plays its
// best (the others its worst),
// `blocked` columns are left out. `draw` supplies random numbers in [0, 1).
Placement ChoosePlacement(const Grid<int>& field, int launchRow, const Hand& hand, float skill,
                          const std::vector<int>& blocked, const std::function<float()>& draw);

}  // namespace bolubo::app
