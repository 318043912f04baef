#pragma once
#include "app/launch_options.h"

namespace bolubo::app {

// Runs the game without a window and prints the JSON summary on stdout. Returns the exit code.
int RunHeadless(const LaunchOptions& options);

}  // namespace bolubo::app
