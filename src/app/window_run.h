#pragma once
#include "app/launch_options.h"

namespace bolubo::app {

// Runs the game in a window (the bot or a replay can drive it). Returns the exit code.
int RunInWindow(const LaunchOptions& options);

}  // namespace bolubo::app
