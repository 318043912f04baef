/*
 * Picks a throw by trial. ChoosePlacement goes through the columns and angles, asks LandingRow
 * where each poin would stop, writes the colours into a copy of the field and has Judge score the
 * result. Row 0 is the top, and poins rise towards it from the launch row. Nothing is cleared from
 * the copy, so a throw is judged by the groups it joins, not by what would follow.
 */
#include "app/bot_planner.h"

#include <algorithm>
#include <array>

#include "rules/field_data.h"

namespace bolubo::app {
namespace {

struct Offset {
    int dr, dc;
};
// Where the sub poin stands, seen from the main poin, by angle.
constexpr std::array<Offset, 4> kSubOffset = {{{-1, 0}, {0, 1}, {1, 0}, {0, -1}}};

int GroupSize(const Grid<int>& g, int r0, int c0) {
    const int color = g(r0, c0);
    Grid<char> seen(g.rows(), g.cols(), 0);
    std::vector<std::pair<int, int>> stack{{r0, c0}};
    // Cells are marked when pushed, not when popped, so one reached from two sides is counted
    // once.
    seen(r0, c0) = 1;
    int n = 0;
    while (!stack.empty()) {
        auto [r, c] = stack.back();
        stack.pop_back();
        ++n;
        // The angle table doubles as the list of a cell's four neighbours.
        for (Offset d : kSubOffset) {
            const int nr = r + d.dr, nc = c + d.dc;
            if (g.InBounds(nr, nc) && !seen(nr, nc) && g(nr, nc) == color) {
                seen(nr, nc) = 1;
                stack.push_back({nr, nc});
            }
        }
    }
    return n;
}

// Each placed poin scores its own group, so a pair joined in one colour counts that group twice. A
// group of 3 that is too short to chain gives 6 * 2 = 12; a group of 5 that chains gives 40 * 5 =
// 200.
float Judge(const Grid<int>& g, const std::vector<std::pair<int, int>>& placed) {
    float value = 0;
    for (auto [r, c] : placed) {
        const int size = GroupSize(g, r, c);
        value += size >= FieldData::CHAIN_VALUE ? 40.0f * size : 6.0f * (size - 1);
        // Lower in the field is closer to the game-over line.
        value -= 0.6f * static_cast<float>(r);
        for (Offset d : kSubOffset) {
            const int nr = r + d.dr, nc = c + d.dc;
            if (g.InBounds(nr, nc) && g(nr, nc) != FieldData::NONE && g(nr, nc) != g(r, c)) value -= 1.0f;
        }
    }
    return value;
}

}  // namespace

// Stops under the first filled cell: launched from row 10 with row 3 filled, the poin rests in row
// 4.
int LandingRow(const Grid<int>& field, int column, int launchRow) {
    if (!field.InBounds(launchRow, column) || field(launchRow, column) != FieldData::NONE) return -1;
    int row = launchRow;
    while (row > 0 && field(row - 1, column) == FieldData::NONE) --row;
    return row == 0 && field(0, column) == FieldData::NONE ? 0 : row;
}

Placement ChoosePlacement(const Grid<int>& field, int launchRow, const Hand& hand, float skill,
                          const std::vector<int>& blocked, const std::function<float()>& draw) {
    std::vector<Placement> options;
    const bool pair = hand.subColor >= 0;
    for (int c = 0; c < field.cols(); ++c) {
        if (std::find(blocked.begin(), blocked.end(), c) != blocked.end()) continue;
        for (int a = 0; a < (pair ? 4 : 1); ++a) {
            // Odd angles put the sub poin beside the main one.
            if (hand.verticalOnly && a % 2 == 1) continue;
            Grid<int> g = field;
            std::vector<std::pair<int, int>> placed;
            if (!pair) {
                const int r = LandingRow(g, c, launchRow);
                if (r < 0) continue;
                g(r, c) = hand.mainColor;
                placed = {{r, c}};
            } else {
                const Offset d = kSubOffset[static_cast<size_t>(a)];
                const int sc = c + d.dc;
                if (sc < 0 || sc >= g.cols()) continue;
                if (d.dc == 0) {
                    // Vertical: the upper poin rests first, the lower one under it.
                    const int r = LandingRow(g, c, launchRow);
                    // The lower poin must stay off the last row: with 12 rows, r can be at most 9.
                    if (r < 0 || r + 1 >= g.rows() - 1) continue;
                    const bool subUpper = d.dr < 0;
                    g(r, c) = subUpper ? hand.subColor : hand.mainColor;
                    g(r + 1, c) = subUpper ? hand.mainColor : hand.subColor;
                    placed = {{r, c}, {r + 1, c}};
                } else {
                    // Side by side, each half rises in its own column, so the two may rest in
                    // different rows.
                    const int rm = LandingRow(g, c, launchRow);
                    const int rs = LandingRow(g, sc, launchRow);
                    if (rm < 0 || rs < 0) continue;
                    // A pair needs something to hang from in one of its columns.
                    if (rm == 0 && rs == 0 && g(0, c) == FieldData::NONE && g(0, sc) == FieldData::NONE) continue;
                    g(rm, c) = hand.mainColor;
                    g(rs, sc) = hand.subColor;
                    placed = {{rm, c}, {rs, sc}};
                }
            }
            options.push_back({c, static_cast<POIN_ANGLE>(a), Judge(g, placed)});
        }
    }
    // With no column left to try, the caller gets the default: column 0, ANGLE_0.
    if (options.empty()) return {};
    auto byValue = [](const Placement& a, const Placement& b) { return a.value < b.value; };
    // A weaker bot more often plays its worst move, so that soak runs can also lose quickly.
    if (draw() >= skill) return *std::min_element(options.begin(), options.end(), byValue);
    // Both searches keep the first of equals, so a tie goes to the lowest column, then the lowest
    // angle.
    return *std::max_element(options.begin(), options.end(), byValue);
}

}  // namespace bolubo::app
