/*
 * Begin takes the main camera and the design area, then applies the centred fit; the other fits
 * can replace it later. Until Begin has set the camera, each fit returns without effect. Only the
 * centred fit records the screen size it was made for; the others set it to zero, which tells
 * Update not to refit on a resize.
 */
#include "shell/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "rules/game_data.h"

namespace bolubo {

void CameraController::Begin() {
    m_camera = &engine::Camera::main();
    baseWidth = GameData::BaseWidth;
    baseHeight = GameData::BaseHeight;
    FixedAspectRatio();
}

CameraController::ScreenFactors CameraController::Factors() const {
    const float sw = static_cast<float>(engine::Screen::width());
    const float sh = static_cast<float>(engine::Screen::height());
    // s is pixels per world unit on the tighter side; r is above 1 on a screen taller than the
    // design. For 9 × 16 units on 1080 × 2400 pixels, s is 120 and r is 1.25.
    return {sw, sh, std::min(sh / baseHeight, sw / baseWidth), (sh / baseHeight) * (baseWidth / sw)};
}

void CameraController::ScaleFieldOfView(float k) {
    // Works on the tangent because the visible extent follows it, not the angle. It starts from
    // the current angle, so repeated calls compound.
    const float half = m_camera->fieldOfView * 0.5f * engine::kDeg2Rad;
    m_camera->fieldOfView = 2.0f * std::atan(k * std::tan(half)) * engine::kRad2Deg;
}

void CameraController::FixedAspectRatio() {
    if (!m_camera) return;
    const ScreenFactors f = Factors();
    const float w = f.s * baseWidth / f.sw;
    const float h = f.s * baseHeight / f.sh;
    // On 1080 × 2400 pixels w is 1 and h is 0.8, leaving bars of 0.1 above and below.
    m_camera->viewport = {(1 - w) * 0.5f, (1 - h) * 0.5f, w, h};
    m_fittedWidth = engine::Screen::width();
    m_fittedHeight = engine::Screen::height();
}

void CameraController::FixedHeight_UpperLimitOfWidth() {
    if (!m_camera) return;
    const ScreenFactors f = Factors();
    const float w = f.s * baseWidth / f.sw;
    m_camera->viewport = {(1 - w) * 0.5f, 0, w, 1};
    m_fittedWidth = m_fittedHeight = 0;
}

void CameraController::FixedWidth_UpperLimit() {
    if (!m_camera) return;
    const ScreenFactors f = Factors();
    const float h = f.s * baseHeight / f.sh;
    m_camera->viewport = {0, (1 - h) * 0.5f, 1, h};
    ScaleFieldOfView(std::min(f.r, 1.0f));
    m_fittedWidth = m_fittedHeight = 0;
}

void CameraController::FixedWidth_VariableHeight() {
    if (!m_camera) return;
    ScaleFieldOfView(Factors().r);
    m_fittedWidth = m_fittedHeight = 0;
}

void CameraController::KeepPace() {
    if (!m_camera) return;
    ScaleFieldOfView(std::max(Factors().r, 1.0f));
    m_fittedWidth = m_fittedHeight = 0;
}

void CameraController::Fit() {
    if (!m_camera) return;
    ScaleFieldOfView(std::min(Factors().r, 1.0f));
    m_fittedWidth = m_fittedHeight = 0;
}

void CameraController::Update() {
    if (m_fittedWidth == 0) return;
    if (engine::Screen::width() != m_fittedWidth || engine::Screen::height() != m_fittedHeight) FixedAspectRatio();
}

void CameraFitOnStart::Start() {
    if (auto* camera = gameObject().GetComponent<CameraController>()) camera->Begin();
}

}  // namespace bolubo
