#pragma once
// The engine's own side of input.h: the frame's input goes in at the start of each step.
#include "platform/input.h"

namespace engine {

// The previous frame becomes `next`'s predecessor, so that presses and releases show.
void AdvanceInput(const InputFrame& next);
void ResetInput();

}  // namespace engine
