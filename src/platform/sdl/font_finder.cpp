// Finds the font for the game's texts through fontconfig (desktop). Apart from the renderer, so
// that a build carrying its own font does without fontconfig.
#include <fontconfig/fontconfig.h>

#include "platform/sdl/text_renderer.h"

namespace engine::sdl {
namespace {

bool CoversJapanese(FcPattern* font) {
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !chars) return false;
    return FcCharSetHasChar(chars, 0x3042) && FcCharSetHasChar(chars, 0x6F22);  // あ and 漢
}

std::string FileOf(FcPattern* font) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return {};
    return reinterpret_cast<const char*>(file);
}

}  // namespace

std::string FindJapaneseFont() {
    if (!FcInit()) return {};
    std::string path;
    // A proportional Gothic face first: it reads best in buttons and dialogs.
    for (const char* query : {"IPAPGothic:lang=ja", "sans-serif:lang=ja"}) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(query));
        if (!pattern) continue;
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcFontSet* fonts = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
        if (fonts) {
            for (int i = 0; i < fonts->nfont && path.empty(); ++i) {
                FcPattern* candidate = FcFontRenderPrepare(nullptr, pattern, fonts->fonts[i]);
                if (candidate && CoversJapanese(candidate)) path = FileOf(candidate);
                if (candidate) FcPatternDestroy(candidate);
            }
            FcFontSetDestroy(fonts);
        }
        FcPatternDestroy(pattern);
        if (!path.empty()) break;
    }
    return path;
}

}  // namespace engine::sdl
