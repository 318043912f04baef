#pragma once
// Fits the 9 : 16 design area into any screen, by the camera's viewport or its field of view.
#include "platform/camera.h"
#include "rules/singleton_component.h"

namespace bolubo {

class CameraController : public SingletonComponent<CameraController> {
public:
    engine::Camera* m_camera = nullptr;
    float baseWidth = 0;   // world units of the design area
    float baseHeight = 0;

    // The main camera, the design area from GameData, then FixedAspectRatio.
    void Begin();

    // The largest 9 : 16 area, centred, with bars on the two free sides.
    void FixedAspectRatio();
    // The design width at full screen height.
    void FixedHeight_UpperLimitOfWidth();
    // The design height at full screen width, the view narrowed to keep the design width.
    void FixedWidth_UpperLimit();
    void FixedWidth_VariableHeight();
    void KeepPace();
    void Fit();

    // A desktop window can be resized; the centred fit follows it.
    void Update() override;

private:
    struct ScreenFactors {
        float sw, sh, s, r;
    };
    ScreenFactors Factors() const;
    // fov = 2 atan(k tan(fov / 2)), in degrees.
    void ScaleFieldOfView(float k);

    int m_fittedWidth = 0, m_fittedHeight = 0;  // the screen the centred fit was made for, pixels
};

// Calls CameraController.Begin() when its scene starts, for scenes that have no screen manager
// of their own to do it (the window backend's showcase). Put it next to the CameraController.
class CameraFitOnStart : public engine::Component {
public:
    void Start() override;
};

}  // namespace bolubo
