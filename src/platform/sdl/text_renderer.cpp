/*
 * Turns UTF-8 strings into tinted, wrapped and rotated blocks of text on an SDL renderer. Draw and
 * Measure both go through Render, which looks up a texture by text, size, weight, wrap and
 * alignment, and on a miss asks FontFor for a face and rasterises the text. Glyphs are rendered
 * white, so one cached texture serves any colour. EndFrame advances the frame counter that Render
 * stamps on entries and sweeps out stale ones, so it has to be called regularly for the cache to
 * shrink.
 */
#include "platform/sdl/text_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace engine::sdl {
namespace {

constexpr Uint64 kKeepFrames = 300;  // five seconds at 60 frames per second

}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

// The flag is set before the search, so a failed search is remembered too: ok() calls this on each
// draw and would otherwise search and log again.
const std::string& TextRenderer::fontPath() const {
    if (!fontLooked_) {
        fontLooked_ = true;
        fontPath_ = FindJapaneseFont();
        if (fontPath_.empty()) LogError("no font with Japanese glyphs was found; install fonts-ipafont-gothic");
    }
    return fontPath_;
}

// Has to run while the renderer and SDL_ttf are still up, since both textures and fonts belong to
// them.
TextRenderer::~TextRenderer() {
    for (auto& [key, c] : cache_) SDL_DestroyTexture(c.texture);
    for (auto& face : faces_)
        if (face.font) TTF_CloseFont(face.font);
}

// The returned face is shared: a later call for the same weight may resize it, so render with it
// before asking again.
TTF_Font* TextRenderer::FontFor(int size, bool bold) {
    // One open face per weight, set to each size as it is needed: every face opened holds its
    // own copy of the font's tables, and sizes come and go with animations.
    Face& face = faces_[bold ? 1 : 0];
    if (!face.font) {
        face.font = TTF_OpenFont(fontPath().c_str(), size);
        if (!face.font) {
            LogError(std::string("font ") + fontPath() + ": " + TTF_GetError());
            return nullptr;
        }
        face.size = size;
        TTF_SetFontStyle(face.font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        TTF_SetFontHinting(face.font, TTF_HINTING_LIGHT);
    } else if (face.size != size) {
        if (TTF_SetFontSize(face.font, size) != 0) {
            LogError(std::string("font size ") + std::to_string(size) + ": " + TTF_GetError());
            return nullptr;
        }
        // Recorded only after the resize succeeded, so a failed size is tried again on the next
        // call.
        face.size = size;
    }
    return face.font;
}

// The returned pointer refers to a map node, which stays put when other entries are added, but
// EndFrame may erase it. Failures return null and are not cached.
const TextRenderer::Cached* TextRenderer::Render(const std::string& text, int size, bool bold, int wrap, TextAlign align) {
    Key key{text, size, bold, wrap, static_cast<int>(align)};
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = FontFor(size, bold);
    if (!font) return nullptr;
    // Indexed by the value of TextAlign, so its enumerators must stay in the order left, center,
    // right.
    const int wrapAlign[] = {TTF_WRAPPED_ALIGN_LEFT, TTF_WRAPPED_ALIGN_CENTER, TTF_WRAPPED_ALIGN_RIGHT};
    TTF_SetFontWrappedAlign(font, wrapAlign[static_cast<int>(align)]);
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                          static_cast<Uint32>(std::max(0, wrap)));
    if (!surface) return nullptr;
    Cached c;
    c.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    c.width = surface->w;
    c.height = surface->h;
    c.lastUsed = frame_;
    SDL_FreeSurface(surface);
    if (!c.texture) return nullptr;
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
    return &(cache_[key] = c);
}

SDL_Point TextRenderer::Measure(const std::string& text, float pixelSize, bool bold, int wrapWidth) {
    if (!ok() || text.empty()) return {0, 0};
    // Measuring leaves a left-aligned texture in the cache, which a left-aligned Draw with the
    // same size and wrap then reuses.
    const Cached* c = Render(text, std::max(1, static_cast<int>(std::lround(pixelSize))), bold, wrapWidth, TextAlign::Left);
    return c ? SDL_Point{c->width, c->height} : SDL_Point{0, 0};
}

void TextRenderer::Draw(const std::string& text, float pixelSize, bool bold, TextAlign align, const SDL_FRect& box,
                        Color color, double angle) {
    if (!ok() || text.empty() || pixelSize < 1 || color.a <= 0) return;
    const int size = static_cast<int>(std::lround(pixelSize));
    // A box no wider than the font size gets wrap 0, which breaks lines only at newlines.
    const int wrap = box.w > size ? static_cast<int>(box.w) : 0;
    const Cached* c = Render(text, size, bold, wrap, align);
    if (!c) return;
    float x = box.x;
    if (align == TextAlign::Center) x = box.x + (box.w - c->width) * 0.5f;
    else if (align == TextAlign::Right) x = box.x + box.w - c->width;
    const SDL_FRect dst{x, box.y + (box.h - c->height) * 0.5f, static_cast<float>(c->width), static_cast<float>(c->height)};
    // Set on each draw because the cached texture still carries the tint of its previous use.
    SDL_SetTextureColorMod(c->texture, static_cast<Uint8>(std::clamp(color.r, 0.0f, 1.0f) * 255),
                           static_cast<Uint8>(std::clamp(color.g, 0.0f, 1.0f) * 255),
                           static_cast<Uint8>(std::clamp(color.b, 0.0f, 1.0f) * 255));
    SDL_SetTextureAlphaMod(c->texture, static_cast<Uint8>(std::clamp(color.a, 0.0f, 1.0f) * 255));
    // SDL takes the pivot relative to dst. For a box at x 100, 200 wide, and right-aligned text 80
    // wide, dst.x is 220 and the pivot's x is 200 - 220 = -20.
    const SDL_FPoint centre{box.x + box.w * 0.5f - dst.x, box.y + box.h * 0.5f - dst.y};
    SDL_RenderCopyExF(renderer_, c->texture, nullptr, &dst, angle, &centre, SDL_FLIP_NONE);
}

void TextRenderer::EndFrame() {
    if (++frame_ % 60 != 0) return;
    for (auto it = cache_.begin(); it != cache_.end();) {
        // With a sweep every 60 frames, an entry goes 301 to 360 frames after its last use.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::sdl
