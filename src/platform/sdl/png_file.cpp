/*
 * Reads and writes 32-bit pixels through libpng's simplified API, with one png_image per call that
 * carries size, format and error text. Both functions ask for the same byte order, so libpng does
 * any conversion.
 */
#include "platform/sdl/png_file.h"

#include <png.h>

namespace engine::sdl {
namespace {
// ARGB words in memory on a little-endian machine are the bytes B, G, R, A.
constexpr png_uint_32 kFormat = PNG_FORMAT_BGRA;
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixels are kept as little-endian ARGB words");

std::string Message(const png_image& image) { return image.message[0] ? image.message : "not a PNG image"; }
}  // namespace

bool ReadPng(const std::string& path, art::Picture& out, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = "cannot read " + path + ": " + Message(image);
        return false;
    }
    image.format = kFormat;
    // Filled apart from out, so a failed read leaves the caller's picture as it was.
    art::Picture read;
    read.width = static_cast<int>(image.width);
    read.height = static_cast<int>(image.height);
    // The size macro gives bytes: 10 by 5 pixels are 200 bytes, so 50 words.
    read.pixels.resize(PNG_IMAGE_SIZE(image) / 4);
    if (!png_image_finish_read(&image, nullptr, read.pixels.data(), 0, nullptr)) {
        error = "cannot read " + path + ": " + Message(image);
        png_image_free(&image);
        return false;
    }
    out = std::move(read);
    return true;
}

bool WritePng(const std::string& path, const void* pixels, int width, int height, int pitchBytes, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = kFormat;
    // libpng counts the row stride in components, here one byte each, so pitchBytes fits
    // unchanged.
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels, pitchBytes, nullptr)) {
        error = "cannot write " + path + ": " + Message(image);
        return false;
    }
    return true;
}

}  // namespace engine::sdl
