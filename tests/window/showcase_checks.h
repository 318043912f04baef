#pragma once
// What the showcase scene must look like in a screenshot, checked pixel by pixel; shared by the
// in-process window tests and the run of the `bolubo` program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/png_file.h"
#include "platform/sdl/showcase_scene.h"

namespace showcase_checks {

using engine::sdl::art::Picture;

inline std::filesystem::path ShotDir() {
    const char* dir = std::getenv("BOLUBO_SHOT_DIR");
    std::filesystem::path p = dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path() / "bolubo_window_shots";
    std::filesystem::create_directories(p);
    return p;
}

struct Rgb {
    int r, g, b;
};

inline Rgb At(const Picture& p, int x, int y) {
    const uint32_t v = p.pixels.at(static_cast<size_t>(y) * p.width + x);
    return {static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff), static_cast<int>(v & 0xff)};
}

inline bool IsMagenta(Rgb c) { return c.r > 230 && c.g < 30 && c.b > 230; }
inline bool IsBlack(Rgb c) { return c.r == 0 && c.g == 0 && c.b == 0; }

inline Picture Load(const std::filesystem::path& path) {
    Picture p;
    std::string error;
    EXPECT_TRUE(engine::sdl::ReadPng(path.string(), p, error)) << error;
    return p;
}

// Dark "ink" pixels in a square around a point.
inline std::vector<bool> InkMask(const Picture& p, int cx, int cy, int half) {
    std::vector<bool> mask;
    for (int y = cy - half; y < cy + half; ++y)
        for (int x = cx - half; x < cx + half; ++x) {
            const Rgb c = At(p, x, y);
            mask.push_back(c.r + c.g + c.b < 3 * 110);
        }
    return mask;
}

// Engine screen point (origin lower left) to PNG column and row.
inline std::pair<int, int> ToImage(const Picture& p, engine::Vec2 screen) {
    return {static_cast<int>(std::lround(screen.x)), static_cast<int>(std::lround(p.height - screen.y))};
}

// A 1600 x 900 window: the 9 : 16 area letterboxed as FixedAspectRatio says, the marker where
// the camera puts it.
inline void CheckWideShowcase(const Picture& p) {
    ASSERT_EQ(p.width, 1600);
    ASSERT_EQ(p.height, 900);

    // FixedAspectRatio: the 9 : 16 column is 900 * 9 / 16 = 506.25 pixels wide, centred.
    const float viewW = 900.0f * 9 / 16, viewX = (1600 - viewW) / 2;
    for (int y : {20, 450, 880}) {
        EXPECT_TRUE(IsBlack(At(p, 10, y))) << "left bar at y " << y;
        EXPECT_TRUE(IsBlack(At(p, static_cast<int>(viewX) - 3, y))) << "left bar edge at y " << y;
        EXPECT_TRUE(IsBlack(At(p, static_cast<int>(viewX + viewW) + 3, y))) << "right bar edge at y " << y;
        EXPECT_TRUE(IsBlack(At(p, 1590, y))) << "right bar at y " << y;
        EXPECT_FALSE(IsBlack(At(p, static_cast<int>(viewX) + 3, y))) << "backdrop inside the view at y " << y;
    }

    // The marker: 16 world units span the height of the view, 9 its width.
    const float perUnit = 900.0f / 16;
    const float mx = viewX + viewW / 2 + engine::sdl::kShowcaseMarker.x * perUnit;
    const float my = 900.0f / 2 - engine::sdl::kShowcaseMarker.y * perUnit;  // rows grow downward
    const int half = static_cast<int>(engine::sdl::kShowcaseMarkerSize * perUnit / 2);
    EXPECT_TRUE(IsMagenta(At(p, static_cast<int>(mx), static_cast<int>(my))));
    EXPECT_TRUE(IsMagenta(At(p, static_cast<int>(mx) - half + 3, static_cast<int>(my) - half + 3)));
    EXPECT_TRUE(IsMagenta(At(p, static_cast<int>(mx) + half - 3, static_cast<int>(my) + half - 3)));
    EXPECT_FALSE(IsMagenta(At(p, static_cast<int>(mx) + half + 4, static_cast<int>(my))));
    EXPECT_FALSE(IsMagenta(At(p, static_cast<int>(mx), static_cast<int>(my) - half - 4)));
}

// The 540 x 960 window: the marker, the red poin, Japanese glyphs rather than boxes, the button.
inline void CheckPhoneShowcase(const Picture& p) {
    ASSERT_EQ(p.width, 540);
    ASSERT_EQ(p.height, 960);
    const float k = 0.5f, perUnit = 960.0f / 16;  // canvas pixels per unit, world pixels per unit

    // The marker sits where the full-screen camera puts it.
    EXPECT_TRUE(IsMagenta(At(p, static_cast<int>(270 + engine::sdl::kShowcaseMarker.x * perUnit),
                             static_cast<int>(480 - engine::sdl::kShowcaseMarker.y * perUnit))));

    // The red poin in hand: its body left of the face is red.
    const auto [rx, ry] = ToImage(p, {270 + engine::sdl::kShowcaseRedPoin.x * perUnit - 7, 480 + engine::sdl::kShowcaseRedPoin.y * perUnit});
    const Rgb red = At(p, rx, ry);
    EXPECT_GT(red.r, 150);
    EXPECT_LT(red.g, 120);

    // Japanese glyphs, not boxes: both characters leave ink, and different ink.
    const int half = static_cast<int>(engine::sdl::kShowcaseGlyphSize * k * 0.45f);
    const auto [ax, ay] = ToImage(p, {270 + engine::sdl::kShowcaseKanaAt.x * k, 480 + engine::sdl::kShowcaseKanaAt.y * k});
    const auto [bx, by] = ToImage(p, {270 + engine::sdl::kShowcaseKanjiAt.x * k, 480 + engine::sdl::kShowcaseKanjiAt.y * k});
    const auto kana = InkMask(p, ax, ay, half), kanji = InkMask(p, bx, by, half);
    size_t inkA = 0, inkB = 0, differ = 0, either = 0;
    for (size_t i = 0; i < kana.size(); ++i) {
        inkA += kana[i];
        inkB += kanji[i];
        differ += kana[i] != kanji[i];
        either += kana[i] || kanji[i];
    }
    EXPECT_GT(inkA, kana.size() / 25) << "あ left almost no ink";
    EXPECT_GT(inkB, kanji.size() / 25) << "漢 left almost no ink";
    EXPECT_LT(inkA, kana.size() / 2);
    EXPECT_GT(differ, either * 2 / 5) << "the two characters look alike (boxes?)";

    // The button's face, left of its label, is the main button's green.
    const auto [ux, uy] = ToImage(p, {270 + (engine::sdl::kShowcaseButtonAt.x - 190) * k, 480 + engine::sdl::kShowcaseButtonAt.y * k});
    const Rgb face = At(p, ux, uy);
    EXPECT_GT(face.g, face.r + 40);
    EXPECT_GT(face.g, face.b + 20);
}

}  // namespace showcase_checks
