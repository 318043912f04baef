#pragma once
// The JSON object a headless run prints at its end.
#include <string>

namespace bolubo::app {

// One character per cell of the field, documented in the README.
char CellChar(int code);
std::string HeadlessSummaryJson(long long frames, unsigned seed, bool listButtons = false);

}  // namespace bolubo::app
