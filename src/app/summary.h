#pragma once
// The JSON object a headless run prints at its end.
#include <string>
#include <utility>
#include <vector>

namespace bolubo::app {

// One character per cell of the field, documented in the README.
char CellChar(int code);
using RunEventList = std::vector<std::pair<long long, std::string>>;

// What a summary holds beyond the round's state.
struct SummaryExtras {
    bool listButtons = false;
    const RunEventList* events = nullptr;              // the moments of the run ([frame, kind] pairs)
    const std::vector<std::string>* fieldHashes = nullptr;  // FieldHash every N frames
};
std::string HeadlessSummaryJson(long long frames, unsigned seed, const SummaryExtras& extras = {});

// FNV-1a over the field's size and cell codes, as 16 hex digits: equal fields, equal hashes.
std::string FieldHash();

}  // namespace bolubo::app
