#pragma once
// The JSON object a headless run prints at its end.
#include <string>
#include <utility>
#include <vector>

namespace bolubo::app {

// One character per cell of the field, documented in the README.
char CellChar(int code);
using RunEventList = std::vector<std::pair<long long, std::string>>;
// `events`, when given, adds the moments of the run ([frame, kind] pairs).
std::string HeadlessSummaryJson(long long frames, unsigned seed, bool listButtons = false, const RunEventList* events = nullptr);

}  // namespace bolubo::app
