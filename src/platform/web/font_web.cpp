// The browser build carries its own font: the Japanese face cut down to the glyphs of the game's
// texts at build time, preloaded beside the program.
#include <sys/stat.h>

#include <string>

#include "platform/sdl/text_renderer.h"
#include "platform/web/web_assets.h"

namespace engine::sdl {

std::string FindJapaneseFont() {
    struct stat st {};
    return ::stat(web::kFontFile, &st) == 0 && st.st_size > 0 ? web::kFontFile : std::string();
}

}  // namespace engine::sdl
