#pragma once
// "99_Showcase": a still of a round in progress, built from the generated art, with Japanese
// text, a dialog and a button. It is how the window backend is looked over and how the
// screenshot tests check it. Its fixed points, for pixel checks:
#include <functional>

#include "platform/math.h"

namespace engine {
class Scene;
}

namespace engine::sdl {

inline constexpr const char* kShowcaseScene = "99_Showcase";
// A plain magenta square of 0.8 x 0.8 world units, drawn over everything in the world.
inline constexpr Vec3 kShowcaseMarker{2.4f, 0.8f, 0.0f};
inline constexpr float kShowcaseMarkerSize = 0.8f;
inline constexpr Color kShowcaseMarkerColor{1, 0, 1, 1};
// The centre of the red poin at the left of the launch row.
inline constexpr Vec3 kShowcaseRedPoin{-3.2f, -5.6f, 0.0f};
// Two large single characters on the overlay canvas, canvas units from the centre.
inline constexpr Vec2 kShowcaseKanaAt{-270, -330};   // "あ"
inline constexpr Vec2 kShowcaseKanjiAt{270, -330};   // "漢"
inline constexpr float kShowcaseGlyphSize = 220;     // canvas units
// The button "スタート", canvas units from the centre, and its size.
inline constexpr Vec2 kShowcaseButtonAt{0, -700};
inline constexpr Vec2 kShowcaseButtonSize{520, 170};

// addToScene runs at the end of the scene's builder: the launcher adds the camera fit there.
void RegisterShowcaseScene(std::function<void(Scene&)> addToScene = nullptr);

}  // namespace engine::sdl
