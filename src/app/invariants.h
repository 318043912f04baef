#pragma once
// Checks of the field after a frame. A violation is a bug in the game; headless runs of a debug
// build check after every frame, so that every run is also a test.
#include <string>
#include <vector>

namespace bolubo::app {

// Empty when the field is sound; otherwise one line per violation.
std::vector<std::string> CheckInvariants();

}  // namespace bolubo::app
