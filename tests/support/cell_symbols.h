#pragma once
// Fields drawn as text, one character per cell:
//   R B G Y P  colours    o  obstruction poin    $  ads poin    .  empty
//   -  horizontal line    |  vertical line       \  diagonal L  /  diagonal R   *  around
#include <string_view>

#include "rules/field_data.h"

namespace test_support {

// Indexed by cell code.
inline constexpr std::string_view kCellSymbols = "RBGYPo-|\\/*$";
static_assert(kCellSymbols.size() == bolubo::FieldData::ADS + 1, "one symbol per poin code");

inline int CodeOf(char symbol) {
    const size_t at = kCellSymbols.find(symbol);
    return at == std::string_view::npos ? static_cast<int>(bolubo::FieldData::NONE) : static_cast<int>(at);
}

inline char CharOf(int code) {
    if (code >= 0 && code < static_cast<int>(kCellSymbols.size())) return kCellSymbols[static_cast<size_t>(code)];
    return code == bolubo::FieldData::NONE ? '.' : '?';
}

}  // namespace test_support
