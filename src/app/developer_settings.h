#pragma once
#include "app/launch_options.h"

namespace bolubo::app {

// Applies the developer switches of the command line to the game's flags. The starting level
// is applied again whenever a round scene loads, since start-up replaces the player record.
void ApplyDeveloperSettings(const LaunchOptions& options);

}  // namespace bolubo::app
