#pragma once
// A rows x columns array indexed [row, column], row 0 at the top.
#include <stdexcept>
#include <vector>

namespace bolubo {

template <class T>
class Grid {
public:
    Grid() = default;
    Grid(int rows, int cols, const T& fill = T()) : rows_(rows), cols_(cols), cells_(static_cast<size_t>(rows * cols), fill) {}

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool InBounds(int r, int c) const { return r >= 0 && r < rows_ && c >= 0 && c < cols_; }

    // Unchecked in release builds for the hot loops; every caller keeps inside the grid.
    T& operator()(int r, int c) { return cells_[Offset(r, c)]; }
    const T& operator()(int r, int c) const { return cells_[Offset(r, c)]; }
    T& at(int r, int c) {
        if (!InBounds(r, c)) throw std::out_of_range("cell outside the grid");
        return (*this)(r, c);
    }
    const T& at(int r, int c) const {
        if (!InBounds(r, c)) throw std::out_of_range("cell outside the grid");
        return (*this)(r, c);
    }
    void Fill(const T& v) { std::fill(cells_.begin(), cells_.end(), v); }

private:
    size_t Offset(int r, int c) const {
#ifndef NDEBUG
        if (!InBounds(r, c)) throw std::out_of_range("cell outside the grid");
#endif
        return static_cast<size_t>(r * cols_ + c);
    }
    int rows_ = 0, cols_ = 0;
    std::vector<T> cells_;
};

}  // namespace bolubo
