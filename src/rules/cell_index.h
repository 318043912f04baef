#pragma once
// A cell of the field grid: row 0 at the top, column 0 at the left.

namespace bolubo {

struct CellIndex {
    int row = 0;
    int column = 0;
    constexpr bool operator==(const CellIndex&) const = default;
};

}  // namespace bolubo
