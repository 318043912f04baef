/*
 * Answers input queries from two stored frames, the current and the one before. Held states read
 * the current frame alone, while presses and releases come from comparing both, so they last one
 * frame. AdvanceInput must therefore run once per step, ahead of the queries.
 */
#include "platform/input.h"
#include "platform/internal/input.h"

namespace engine {
namespace {
struct InputState {
    InputFrame previous, current;
};
InputState& State() {
    static InputState s;
    return s;
}
size_t K(Key k) { return static_cast<size_t>(k); }
size_t B(PadButton b) { return static_cast<size_t>(b); }
}  // namespace

// Button 0 is the only pointer button; others read false.
bool Input::GetMouseButtonDown(int button) { return button == 0 && State().current.pointerDown && !State().previous.pointerDown; }
bool Input::GetMouseButton(int button) { return button == 0 && State().current.pointerDown; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && !State().current.pointerDown && State().previous.pointerDown; }
Vec3 Input::mousePosition() { return {State().current.pointer.x, State().current.pointer.y, 0}; }
bool Input::GetKeyDown(Key k) { return State().current.keys[K(k)] && !State().previous.keys[K(k)]; }
bool Input::GetKey(Key k) { return State().current.keys[K(k)]; }
bool Input::GetButtonDown(PadButton b) { return State().current.pad[B(b)] && !State().previous.pad[B(b)]; }
bool Input::GetButton(PadButton b) { return State().current.pad[B(b)]; }
const InputFrame& Input::current() { return State().current; }

void AdvanceInput(const InputFrame& next) {
    // Saved before the overwrite; otherwise both frames would match and no press would show.
    State().previous = State().current;
    State().current = next;
}

// Clears both frames, so a key still held in the next frame counts as newly pressed.
void ResetInput() { State() = {}; }

}  // namespace engine
