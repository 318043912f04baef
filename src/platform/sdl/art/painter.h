#pragma once
// Turns catalogue entries into pixels with cairo. No SDL here, so benchmarks and tests can
// paint without a window.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/catalogue.h"
#include "platform/text.h"

namespace engine::sdl::art {

// Straight (not premultiplied) alpha, 0xAARRGGBB per pixel, rows from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// The density a sprite is painted at: soft pictures (glows, vignettes) need fewer pixels.
double PaintDensity(const assets::SpriteEntry& entry, double density);

// density: texture pixels per nominal pixel of the entry (1 = the catalogue's size). Lettering
// is in `language`, or in the player's language when none is given.
Picture Paint(const assets::SpriteEntry& entry, double density, Language language);
Picture Paint(const assets::SpriteEntry& entry, double density);

// Paints every entry, spread over `threads` worker threads (at least one).
std::vector<Picture> PaintAll(const std::vector<const assets::SpriteEntry*>& entries, double density, unsigned threads,
                              Language language);
std::vector<Picture> PaintAll(const std::vector<const assets::SpriteEntry*>& entries, double density, unsigned threads);

}  // namespace engine::sdl::art

namespace engine::sdl::art {

// Every sprite of the catalogue on one labelled sheet, for looking the art over. False when the
// file cannot be written.
bool WriteContactSheet(const std::string& pngPath, double density);

}  // namespace engine::sdl::art
