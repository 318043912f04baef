#pragma once
// PNG files of 32-bit ARGB pixels (screen captures, and reading them back in tests), through
// libpng alone: the window needs no image library of its own for its one format.
#include <cstdint>
#include <string>

#include "platform/sdl/art/painter.h"

namespace engine::sdl {

// False, with a message, when the file cannot be read as an image.
bool ReadPng(const std::string& path, art::Picture& out, std::string& error);

// Writes `height` rows of `width` ARGB pixels, `pitchBytes` apart; false, with a message, when
// the file cannot be written.
bool WritePng(const std::string& path, const void* pixels, int width, int height, int pitchBytes, std::string& error);

}  // namespace engine::sdl
