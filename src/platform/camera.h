#pragma once
// The main camera: perspective, at z = -10 looking at z = 0. Its design area shows 9 x 16 world
// units. Screen points are pixels from the lower left corner.
#include "platform/math.h"

namespace engine {

class Screen {
public:
    static int width();
    static int height();
};

class Camera {
public:
    static Camera& main();
    static constexpr float kDefaultFieldOfView = 77.31962f;  // 2 atan(8 / 10): 16 units at depth 10

    Vec3 position{0, 0, -10};
    float fieldOfView = kDefaultFieldOfView;  // vertical, degrees
    Rect viewport{0, 0, 1, 1};                // fractions of the screen
    Color background{0, 0, 0, 1};

    // screen.z is the depth in front of the camera (the game uses 10).
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Rect pixelRect() const;
    void Reset();
};

}  // namespace engine
