#pragma once
// The engine's own side of task.h.
#include <functional>
#include <string>

#include "platform/task.h"

namespace engine {

// The frame and game time that new waits are measured from.
void SetTaskClock(long long frame, double time);

// Called, after the log line, with what a task that ended by an exception threw: the game goes
// on without the task, but a test runner makes it a failure. Empty: only the log line.
using TaskFailureHandler = std::function<void(const std::string& what)>;
void SetTaskFailureHandler(TaskFailureHandler handler);

}  // namespace engine
