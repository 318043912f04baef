#pragma once
// The engine's own side of task.h.
#include "platform/task.h"

namespace engine {

// The frame and game time that new waits are measured from.
void SetTaskClock(long long frame, double time);

}  // namespace engine
