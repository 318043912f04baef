#include "pieces/back_ground_scaler.h"

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace bolubo {

void BackGroundScaler::Start() { FitToScreen(); }

void BackGroundScaler::FitToScreen() {
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    if (!rect) {
        engine::LogWarning("BackGroundScaler: " + gameObject().name() + " has no RectTransform");
        return;
    }
    // sizeDelta is in canvas units and adds to the anchors' span: solve for the size whose
    // rectangle (before the object's own scale) is exactly one screen, whatever the anchors.
    const engine::Vec2 saved = rect->sizeDelta;
    rect->sizeDelta = {0, 0};
    const engine::Rect span = rect->ScreenRect();
    rect->sizeDelta = saved;
    const engine::Vec3 scale = transform().lossyScale();
    const float spanW = scale.x != 0 ? span.width / scale.x : 0;
    const float spanH = scale.y != 0 ? span.height / scale.y : 0;
    const float k = engine::Canvas::ScaleFactor();
    rect->sizeDelta = {(static_cast<float>(engine::Screen::width()) - spanW) / k,
                       (static_cast<float>(engine::Screen::height()) - spanH) / k};
}

}  // namespace bolubo
