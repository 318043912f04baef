#pragma once
// Pointer tests that both controllers make the same way.
#include <string>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace bolubo::pointer_checks {

// True when an interface element of that name lies under the pointer.
inline bool IsExist(const std::string& name) {
    for (engine::GameObject* g : engine::UI::RaycastAll(engine::Input::mousePosition().xy()))
        if (g->name() == name) return true;
    return false;
}

// One frame of the double-tap test: a press starts the window, a second press within `window`
// seconds completes it; the timer counts from the frame after the first press.
inline bool IsDoubleClick(bool& isStart, float& elapsed, float window) {
    if (!isStart) {
        if (engine::Input::GetMouseButtonDown()) isStart = true;
        return false;
    }
    elapsed += engine::Time::deltaTime();
    if (elapsed >= window) {
        isStart = false;
        elapsed = 0;
        return false;
    }
    if (engine::Input::GetMouseButtonDown()) {
        isStart = false;
        elapsed = 0;
        return true;
    }
    return false;
}

// A press that set off a block or met the pause button: it is no tap of a double tap, and the
// blast it started must not leave a first tap waiting for the next press.
inline bool PressedWithoutAiming(bool isTouch) { return engine::Input::GetMouseButtonDown() && !isTouch; }

inline void ForgetFirstTap(bool& isStart, float& elapsed) {
    isStart = false;
    elapsed = 0;
}

}  // namespace bolubo::pointer_checks
