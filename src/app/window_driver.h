#pragma once
// The window driver: the SDL window paces frames against the clock, draws them and feeds them
// the player's mouse, touch, keys and pads. Builds without the window backend have none.
#include <memory>
#include <string>

#include "app/run.h"

namespace bolubo::app {

// Null, with the reason in `error`, when this build has no window or the options do not fit it.
std::unique_ptr<Driver> MakeWindowDriver(const LaunchOptions& options, std::string& error);

}  // namespace bolubo::app
