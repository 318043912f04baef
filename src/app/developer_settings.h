#pragma once
#include "app/launch_options.h"

#include <string>

namespace bolubo::app {

// The one check of a run's settings, whether they come from the command line or a replay:
// level, width, seed, bot skill and frame count in range. Returns an error text, or empty.
std::string CheckRunSettings(const LaunchOptions& options);

// The language a run starts in when neither --language nor a saved choice says otherwise.
engine::Language SystemLanguage(const LaunchOptions& options);

// Applies the developer switches of the command line to the game's flags. The starting level
// is applied again whenever a round scene loads, since start-up replaces the player record.
void ApplyDeveloperSettings(const LaunchOptions& options);

}  // namespace bolubo::app
