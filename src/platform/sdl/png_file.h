#pragma once
// Reads a PNG back into pixels (screenshot checks and tests).
#include <string>

#include "platform/sdl/art/painter.h"

namespace engine::sdl {

// False, with a message, when the file cannot be read as an image.
bool ReadPng(const std::string& path, art::Picture& out, std::string& error);

}  // namespace engine::sdl
