/*
 * Holds the screen size and the single main camera, and converts between screen pixels and world
 * points. Both conversions go through pixelRect and the field of view, and assume a camera looking
 * along +z without rotation.
 */
#include "platform/camera.h"
#include "platform/internal/camera.h"

#include <cmath>

namespace engine {
namespace {
int g_width = 1080, g_height = 1920;
}

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
void SetScreenSize(int w, int h) {
    // At least 1 pixel each way, since the conversions divide by sizes derived from these.
    g_width = w > 0 ? w : 1;
    g_height = h > 0 ? h : 1;
}

Camera& Camera::main() {
    static Camera c;
    return c;
}

// Assigns in place, so references from main() stay valid.
void Camera::Reset() { *this = Camera(); }

Rect Camera::pixelRect() const {
    const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    return {viewport.x * sw, viewport.y * sh, viewport.width * sw, viewport.height * sh};
}

// With defaults on 1080 x 1920, the corner (1080, 1920, 10) gives ndc (1, 1), halfH 8 and halfW
// 4.5, hence world (4.5, 8, 0).
Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Rect px = pixelRect();
    const float ndcX = (screen.x - px.x) / px.width * 2.0f - 1.0f;
    const float ndcY = (screen.y - px.y) / px.height * 2.0f - 1.0f;
    const float halfH = screen.z * std::tan(fieldOfView * 0.5f * kDeg2Rad);
    const float halfW = halfH * (px.width / px.height);
    return {position.x + ndcX * halfW, position.y + ndcY * halfH, position.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Rect px = pixelRect();
    const float depth = world.z - position.z;
    const float halfH = depth * std::tan(fieldOfView * 0.5f * kDeg2Rad);
    const float halfW = halfH * (px.width / px.height);
    // At depth 0 the point maps to the viewport's centre instead of dividing by zero.
    const float ndcX = halfW != 0 ? (world.x - position.x) / halfW : 0;
    const float ndcY = halfH != 0 ? (world.y - position.y) / halfH : 0;
    return {px.x + (ndcX + 1) * 0.5f * px.width, px.y + (ndcY + 1) * 0.5f * px.height, depth};
}

}  // namespace engine
