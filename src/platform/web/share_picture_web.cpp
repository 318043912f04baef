// The share picture in the browser: the backdrop the desktop's painter made at build time, with
// the caption set on it here in the game's font, as the desktop sets it.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log.h"
#include "platform/share.h"
#include "platform/web/atlas_layout.h"
#include "platform/web/web_assets.h"

namespace engine {
namespace {

// In picture pixels: the bar fills rows 430 to 533, and the padding is the total for both sides,
// so 45 pixels at either end of the text.
constexpr int kCaptionSize = 64, kCaptionHeight = 104, kCaptionTop = 430, kCaptionPadding = 90;

// A white rounded bar behind the caption, blended at 92 %.
void CaptionBar(SDL_Surface* s, int x, int y, int w, int h) {
    // The radius is half the height, so the ends are half circles. std::clamp below needs w to be
    // at least h.
    const double r = h / 2.0;
    SDL_LockSurface(s);
    for (int py = std::max(0, y); py < std::min(s->h, y + h); ++py)
        for (int px = std::max(0, x); px < std::min(s->w, x + w); ++px) {
            // The nearest point on the line between the two end centres. The distance to it gives
            // the whole rounded shape with one test, measured from the pixel's centre.
            const double cx = std::clamp(px + 0.5, x + r, x + w - r), cy = y + r;
            const double d = std::hypot(px + 0.5 - cx, py + 0.5 - cy);
            // The edge fades over one pixel: at d = r - 0.5 the cover is 0.92, at d = r it is
            // 0.46, and from r + 0.5 on nothing is drawn.
            const double cover = std::clamp(r - d + 0.5, 0.0, 1.0) * 0.92;
            if (cover <= 0) continue;
            // The pitch is in bytes, so the row is added before the cast. Uint32 pixels rely on
            // the conversion in WriteSharePicture.
            auto* p = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + py * s->pitch) + px;
            Uint8 cr, cg, cb;
            SDL_GetRGB(*p, s->format, &cr, &cg, &cb);
            // Moves a channel towards white: 100 at full cover becomes 100 + 155 * 0.92, rounded
            // to 243.
            auto mix = [cover](Uint8 c) { return static_cast<Uint8>(std::lround(c + (255 - c) * cover)); };
            *p = SDL_MapRGB(s->format, mix(cr), mix(cg), mix(cb));
        }
    SDL_UnlockSurface(s);
}

// Whatever fails here does so before the bar is drawn, so on false the picture is still the plain
// backdrop.
bool DrawCaption(SDL_Surface* picture, const std::string& caption) {
    if (!TTF_WasInit() && TTF_Init() != 0) return false;
    TTF_Font* font = TTF_OpenFont(web::kFontFile, kCaptionSize);
    if (!font) return false;
    TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, caption.c_str(), SDL_Color{41, 31, 77, 255});
    TTF_CloseFont(font);
    if (!text) return false;
    const int w = text->w + kCaptionPadding, x = (picture->w - w) / 2;
    CaptionBar(picture, x, kCaptionTop, w, kCaptionHeight);
    // Centred in the bar: a text 80 high starts at row 430 + 12 = 442.
    SDL_Rect at{(picture->w - text->w) / 2, kCaptionTop + (kCaptionHeight - text->h) / 2, text->w, text->h};
    SDL_BlitSurface(text, nullptr, picture, &at);
    SDL_FreeSurface(text);
    return true;
}

}  // namespace

bool WriteSharePicture(const std::string& resource, const std::string& caption, const std::string& pngPath) {
    if (resource != web::kShareResource) {
        LogWarning("share picture: no picture named " + resource);
        return false;
    }
    const std::string backdrop = std::string(web::kAssetFolder) + "/" + web::kShareBackdropName;
    SDL_Surface* loaded = IMG_Load(backdrop.c_str());
    // RGB888 takes four bytes a pixel in SDL, whatever format the file was loaded in.
    SDL_Surface* picture = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (!picture) {
        LogWarning("share picture: cannot read " + backdrop + ": " + IMG_GetError());
        return false;
    }
    // A caption that cannot be drawn is only logged; the picture is still saved, and the result
    // tells of the saving alone.
    if (!caption.empty() && !DrawCaption(picture, caption)) LogWarning(std::string("share picture: no caption: ") + TTF_GetError());
    const bool saved = IMG_SavePNG(picture, pngPath.c_str()) == 0;
    if (!saved) LogWarning("share picture: cannot write " + pngPath + ": " + IMG_GetError());
    SDL_FreeSurface(picture);
    return saved;
}

}  // namespace engine
