#include "platform/sdl/art/transform.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::sdl::art {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Premultiplied channels, so that blending across a transparent edge does not pull in its colour.
using Premul = std::array<float, 4>;  // a, r, g, b

// Outside the picture: transparent where the edge is turned (so it comes out smooth), the edge
// itself where it is upright (so an opaque picture stays opaque).
Premul TexelAt(const Picture& p, int x, int y, bool clampToEdge) {
    if (clampToEdge) {
        x = std::clamp(x, 0, p.width - 1);
        y = std::clamp(y, 0, p.height - 1);
    } else if (x < 0 || y < 0 || x >= p.width || y >= p.height) {
        return {0, 0, 0, 0};
    }
    const uint32_t px = p.pixels[static_cast<size_t>(y) * p.width + x];
    const float a = static_cast<float>(px >> 24) / 255.0f;
    return {a, static_cast<float>((px >> 16) & 0xff) * a, static_cast<float>((px >> 8) & 0xff) * a, static_cast<float>(px & 0xff) * a};
}

Premul Bilinear(const Picture& p, double x, double y, bool clampToEdge) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const float tx = static_cast<float>(x - fx), ty = static_cast<float>(y - fy);
    const Premul a = TexelAt(p, x0, y0, clampToEdge), b = TexelAt(p, x0 + 1, y0, clampToEdge);
    const Premul c = TexelAt(p, x0, y0 + 1, clampToEdge), d = TexelAt(p, x0 + 1, y0 + 1, clampToEdge);
    Premul out{};
    for (size_t i = 0; i < 4; ++i) {
        const float top = a[i] + (b[i] - a[i]) * tx, bottom = c[i] + (d[i] - c[i]) * tx;
        out[i] = top + (bottom - top) * ty;
    }
    return out;
}

uint32_t Straight(const Premul& v) {
    if (v[0] <= 0.5f / 255.0f) return 0;
    auto channel = [&](float c) { return static_cast<uint32_t>(std::clamp(std::lround(c / v[0]), 0L, 255L)); };
    const uint32_t a = static_cast<uint32_t>(std::clamp(std::lround(v[0] * 255.0f), 0L, 255L));
    return (a << 24) | (channel(v[1]) << 16) | (channel(v[2]) << 8) | channel(v[3]);
}

}  // namespace

void TurnedBounds(int width, int height, double degrees, int& outWidth, int& outHeight) {
    const double r = degrees * kPi / 180.0, c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
    // A hair under a whole pixel is still that pixel: turning by 0 or 90 degrees adds none.
    outWidth = std::max(1, static_cast<int>(std::ceil(width * c + height * s - 1e-6)));
    outHeight = std::max(1, static_cast<int>(std::ceil(width * s + height * c - 1e-6)));
}

Picture Transformed(const Picture& source, int width, int height, double degrees, bool flipX, bool flipY) {
    Picture out;
    width = std::max(1, width);
    height = std::max(1, height);
    TurnedBounds(width, height, degrees, out.width, out.height);
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
    if (source.width <= 0 || source.height <= 0) return out;

    // Screen rows run downwards, so a counter-clockwise turn on screen is clockwise in these
    // coordinates; each output pixel looks up where it came from.
    const double r = degrees * kPi / 180.0, c = std::cos(r), s = std::sin(r);
    const bool upright = std::fmod(std::fabs(degrees), 360.0) == 0;
    const double kx = static_cast<double>(source.width) / width, ky = static_cast<double>(source.height) / height;
    for (int j = 0; j < out.height; ++j) {
        for (int i = 0; i < out.width; ++i) {
            const double x = i + 0.5 - out.width * 0.5, y = j + 0.5 - out.height * 0.5;
            double u = x * c - y * s + width * 0.5, v = x * s + y * c + height * 0.5;
            if (!upright && (u < -1 || v < -1 || u > width + 1 || v > height + 1)) continue;
            if (flipX) u = width - u;
            if (flipY) v = height - v;
            out.pixels[static_cast<size_t>(j) * out.width + i] = Straight(Bilinear(source, u * kx - 0.5, v * ky - 0.5, upright));
        }
    }
    return out;
}

}  // namespace engine::sdl::art
