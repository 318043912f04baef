/*
 * Turns catalogue entries into straight-alpha pixels by looking up a paint function for the
 * entry's kind and running it on a cairo image surface. Paint does one entry: it picks the
 * lettering, sizes the surface from the density, draws, copies the rows out and converts the
 * alpha. PaintAll runs Paint for a list on several threads and returns the results in the list's
 * order. WriteContactSheet feeds the whole catalogue through PaintAll and arranges the pictures in
 * a PNG.
 */
#include "platform/sdl/art/painter.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "platform/sdl/art/painters.h"

namespace engine::sdl::art {
namespace {

using assets::ArtKind;
using PaintFn = void (*)(cairo_t*, const assets::SpriteEntry&);

struct Recipe {
    ArtKind kind;
    PaintFn paint;
    double detail;  // fraction of the density this family needs
};

// Looked up by kind, so the order is free, but the first match wins if a kind appears twice. A
// detail below 1 saves pixels: Danger at density 2 is painted at 0.4, so a width of 1080 becomes
// 432.
const Recipe kRecipes[] = {
    {ArtKind::Poin, PaintPoin, 1.0},
    {ArtKind::AdsBadge, PaintAdsBadge, 1.0},
    {ArtKind::Effect, PaintEffect, 0.6},
    {ArtKind::Digit, PaintDigit, 1.0},
    {ArtKind::Caption, PaintCaption, 1.0},
    {ArtKind::Backdrop, PaintBackdrop, 0.75},
    {ArtKind::BorderLine, PaintBorderLine, 1.0},
    {ArtKind::GameOverLine, PaintGameOverLine, 1.0},
    {ArtKind::Skull, PaintSkull, 1.0},
    {ArtKind::Danger, PaintDanger, 0.2},
    {ArtKind::Banner, PaintBanner, 1.0},
    {ArtKind::Panel, PaintPanel, 1.0},
    {ArtKind::Button, PaintButton, 1.0},
    {ArtKind::Icon, PaintIcon, 1.0},
    {ArtKind::ModeButton, PaintModeButton, 1.0},
    {ArtKind::StageButton, PaintStageButton, 1.0},
    {ArtKind::StageMask, PaintStageMask, 1.0},
    {ArtKind::StageSelect, PaintStageSelect, 1.0},
    {ArtKind::TitleLogo, PaintTitleLogo, 1.0},
    {ArtKind::SplashLogo, PaintSplashLogo, 1.0},
    {ArtKind::StockFrame, PaintStockFrame, 1.0},
    {ArtKind::GuideLine, PaintGuideLine, 1.0},
    {ArtKind::AimHint, PaintAimHint, 1.0},
    {ArtKind::LaunchPad, PaintLaunchPad, 1.0},
    {ArtKind::Tutorial, PaintTutorial, 1.0},
    {ArtKind::AdBanner, PaintAdBanner, 1.0},
    {ArtKind::AdCard, PaintAdCard, 1.0},
    {ArtKind::White, PaintWhite, 1.0},
};

// The pointer refers to the static table and stays valid. A kind without a row gives null, which
// callers treat as full detail and nothing to draw.
const Recipe* RecipeOf(ArtKind kind) {
    for (const auto& r : kRecipes)
        if (r.kind == kind) return &r;
    return nullptr;
}

// cairo keeps premultiplied alpha; textures are blended with straight alpha.
void Unpremultiply(Picture& p) {
    for (uint32_t& px : p.pixels) {
        const uint32_t a = px >> 24;
        // Opaque pixels are the same in both forms. Alpha 0 has to be caught before the division.
        if (a == 0 || a == 255) {
            if (a == 0) px = 0;
            continue;
        }
        // Divides with rounding: alpha 128 and channel 64 give (16320 + 64) / 128 = 128. The cap
        // at 255 keeps a channel slightly above its alpha from spilling into the next one's bits.
        auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
        px = (a << 24) | (un((px >> 16) & 0xff) << 16) | (un((px >> 8) & 0xff) << 8) | un(px & 0xff);
    }
}

}  // namespace

double PaintDensity(const assets::SpriteEntry& entry, double density) {
    const Recipe* r = RecipeOf(entry.kind);
    return density * (r ? r->detail : 1.0);
}

Picture Paint(const assets::SpriteEntry& entry, double density) { return Paint(entry, density, CurrentLanguage()); }

Picture Paint(const assets::SpriteEntry& original, double density, Language language) {
    // Everything below, the size included, uses the lettered entry and not the original.
    const assets::SpriteEntry entry = assets::LetteredIn(original, language);
    const double d = PaintDensity(entry, density);
    Picture out;
    // Rounds up and keeps at least one pixel, so a tiny sprite or a low density still gives a
    // valid surface.
    out.width = std::max(1, static_cast<int>(std::ceil(entry.width * d)));
    out.height = std::max(1, static_cast<int>(std::ceil(entry.height * d)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, out.width, out.height);
    cairo_t* cr = cairo_create(surface);
    // Scales by the rounded size and not by d, so the drawing reaches the last pixel: 101 wide at
    // 0.75 gives 76 pixels and a factor of 76 / 101.
    cairo_scale(cr, static_cast<double>(out.width) / entry.width, static_cast<double>(out.height) / entry.height);
    if (const Recipe* r = RecipeOf(entry.kind)) r->paint(cr, entry);
    cairo_destroy(cr);
    // cairo requires a flush before the pixels are read directly, so that pending drawing has
    // landed.
    cairo_surface_flush(surface);

    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < out.height; ++y) {
        // Rows are copied one at a time because cairo's stride may be wider than the picture,
        // while Picture has no padding. ARGB32 is a native 32-bit word, so it already has the
        // 0xAARRGGBB layout.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        std::copy(row, row + out.width, out.pixels.begin() + static_cast<ptrdiff_t>(y) * out.width);
    }
    cairo_surface_destroy(surface);
    Unpremultiply(out);
    return out;
}

std::vector<Picture> PaintAll(const std::vector<const assets::SpriteEntry*>& entries, double density, unsigned threads) {
    // Reads the language once, before any thread starts, so the whole batch is lettered alike.
    return PaintAll(entries, density, threads, CurrentLanguage());
}

std::vector<Picture> PaintAll(const std::vector<const assets::SpriteEntry*>& entries, double density, unsigned threads,
                              Language language) {
    // Sized up front: each worker writes only the slots it claimed, so no lock is needed and
    // nothing is moved meanwhile.
    std::vector<Picture> out(entries.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic increment hands out each index once, and a thread that finishes early simply
        // takes the next. Recipes run at the same time on several threads and must not share state
        // they change.
        for (size_t i = next++; i < entries.size(); i = next++) out[i] = Paint(*entries[i], density, language);
    };
    std::vector<std::thread> pool;
    // The calling thread is one of the n, so n - 1 are started: 8 threads for 3 entries start 2. A
    // count of 0, which hardware_concurrency may return, becomes 1.
    const unsigned n = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(entries.size())));
    for (unsigned i = 1; i < n; ++i) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    return out;
}

}  // namespace engine::sdl::art

namespace engine::sdl::art {

bool WriteContactSheet(const std::string& pngPath, double density) {
    const auto& catalogue = assets::SpriteCatalogue();
    std::vector<const assets::SpriteEntry*> entries;
    for (const auto& e : catalogue) entries.push_back(&e);
    const std::vector<Picture> pictures = PaintAll(entries, density, std::thread::hardware_concurrency());

    // Shelf layout: cells of a fixed width, each picture shrunk to fit its cell.
    const int cell = 200, label = 16, columns = 12;
    // Rounds up so a part-filled row counts: 25 pictures need 3 rows.
    const int rows = static_cast<int>((pictures.size() + columns - 1) / columns);
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, columns * cell, rows * (cell + label));
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.35, 0.38, 0.45);
    cairo_paint(cr);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        const int cx = static_cast<int>(i % columns) * cell, cy = static_cast<int>(i / columns) * (cell + label);
        // Back to premultiplied for cairo.
        std::vector<uint32_t> pre(p.pixels.size());
        for (size_t k = 0; k < p.pixels.size(); ++k) {
            const uint32_t px = p.pixels[k], a = px >> 24;
            auto m = [a](uint32_t c) { return (c * a + 127) / 255; };
            pre[k] = (a << 24) | (m((px >> 16) & 0xff) << 16) | (m((px >> 8) & 0xff) << 8) | m(px & 0xff);
        }
        // cairo draws from this buffer without copying it, so pre has to outlive img, which is
        // released before the loop body ends.
        cairo_surface_t* img = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pre.data()),
                                                                   CAIRO_FORMAT_ARGB32, p.width, p.height, p.width * 4);
        // Leaves a margin of 4 and never enlarges: 400 x 100 shrinks by 0.48 to 192 x 48, while a
        // small sprite keeps its size.
        const double k = std::min(1.0, std::min((cell - 8.0) / p.width, (cell - 8.0) / p.height));
        cairo_save(cr);
        cairo_translate(cr, cx + (cell - p.width * k) / 2, cy + (cell - p.height * k) / 2);
        cairo_scale(cr, k, k);
        cairo_set_source_surface(cr, img, 0, 0);
        cairo_paint(cr);
        // Also brings back the earlier source, so the context lets go of img before its pixels are
        // freed.
        cairo_restore(cr);
        cairo_surface_destroy(img);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 11);
        cairo_move_to(cr, cx + 3, cy + cell + 12);
        cairo_show_text(cr, entries[i]->name.c_str());
    }
    cairo_destroy(cr);
    // The result is kept so that the sheet is released on failure too.
    const bool ok = cairo_surface_write_to_png(sheet, pngPath.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    return ok;
}

}  // namespace engine::sdl::art
