#pragma once
// Text through SDL_ttf with a Japanese-capable font found by fontconfig. Rendered lines are
// cached as textures and dropped when a few seconds go by without them being drawn.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>

#include "platform/math.h"
#include "platform/ui.h"

namespace engine::sdl {

// A font file that can show Japanese (it has あ and 漢), or empty when none is installed.
std::string FindJapaneseFont();

class TextRenderer {
public:
    explicit TextRenderer(SDL_Renderer* renderer);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // The font is looked for when text is first drawn: the first frame need not wait for it.
    bool ok() const { return !fontPath().empty(); }
    const std::string& fontPath() const;

    // Draws `text` inside `box` (SDL pixels, top-left origin): wrapped to the box's width, lines
    // aligned as asked, the block centred vertically. `angle` turns it about the box's centre
    // (degrees clockwise on screen).
    void Draw(const std::string& text, float pixelSize, bool bold, TextAlign align, const SDL_FRect& box, Color color,
              double angle = 0);
    // The size of `text` in pixels when wrapped to `wrapWidth` (0: no wrapping).
    SDL_Point Measure(const std::string& text, float pixelSize, bool bold, int wrapWidth);
    // Call once per drawn frame: forgets textures that have not been used for a while.
    void EndFrame();

private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        Uint64 lastUsed = 0;
    };
    using Key = std::tuple<std::string, int, bool, int, int>;  // text, size, bold, wrap, align
    TTF_Font* FontFor(int size, bool bold);
    const Cached* Render(const std::string& text, int size, bool bold, int wrap, TextAlign align);

    SDL_Renderer* renderer_;
    mutable std::string fontPath_;
    mutable bool fontLooked_ = false;
    struct Face {
        TTF_Font* font = nullptr;
        int size = 0;
    };
    Face faces_[2];  // regular, bold
    std::map<Key, Cached> cache_;
    Uint64 frame_ = 0;
};

}  // namespace engine::sdl
