#pragma once
// The engine's own side of camera.h: the backend says how large the screen is.
#include "platform/camera.h"

namespace engine {

// Pixels of the screen (a window's drawable size, the headless 1080 x 1920).
void SetScreenSize(int width, int height);

}  // namespace engine
