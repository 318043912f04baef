#pragma once
// A picture scaled, mirrored and turned in software, for renderers that would otherwise redo
// that work on every copy.
#include "platform/sdl/art/painter.h"

namespace engine::sdl::art {

// `source` scaled to width x height, mirrored as asked, then turned `degrees` counter-clockwise
// as seen on screen. The result is the turned rectangle's bounding box, its centre where the
// rectangle's centre was; what lies outside the rectangle is transparent.
Picture Transformed(const Picture& source, int width, int height, double degrees, bool flipX, bool flipY);

// The size of that bounding box.
void TurnedBounds(int width, int height, double degrees, int& outWidth, int& outHeight);

}  // namespace engine::sdl::art
