#pragma once
// The headless driver: no window and no player, frames one after another as fast as they go on
// the 1080 x 1920 virtual screen, with recorders in the engine's service slots.
#include <memory>

#include "app/run.h"

namespace bolubo::app {

std::unique_ptr<Driver> MakeHeadlessDriver(const LaunchOptions& options);

}  // namespace bolubo::app
