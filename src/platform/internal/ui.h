#pragma once
// The engine's own side of ui.h: the pointer's pass over the interface each step, and the text
// field a backend types into.
#include "platform/ui.h"

namespace engine {

// A press picks the button under the pointer; a release over the same button clicks it.
void ProcessUiPointer();
void ResetUi();
// The text field that has the focus, or none.
InputField* FocusedInputField();

}  // namespace engine
