// `bolubo-icons DIR SIZE...`: the desktop icon at each size, painted by the game's own art code
// (a poin on a sky tile), as DIR/hicolor/SIZExSIZE/apps/bolubo.png.
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/assets/art_names.h"
#include "platform/assets/catalogue.h"
#include "platform/sdl/art/cairo_kit.h"
#include "platform/sdl/art/painters.h"

namespace {

namespace art = engine::sdl::art;

bool WriteIcon(const std::filesystem::path& dir, int size) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    const double s = size;
    // The tile: the meadow's sky above its hill, with rounded corners.
    art::RoundedRect(cr, s * 0.04, s * 0.04, s * 0.92, s * 0.92, s * 0.2);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, s, s);
    art::FillVertical(cr, 0, s, art::Hex(0x74C3F5), art::Hex(0xDDF4FF));
    cairo_new_path(cr);
    cairo_arc(cr, s * 0.5, s * 1.25, s * 0.6, 0, 6.2832);
    art::SetColor(cr, art::Hex(0x4FAD52));
    cairo_fill(cr);
    // The red poin, as the field shows it, filling most of the tile.
    const engine::assets::SpriteEntry* poin = engine::assets::FindSpriteEntry(engine::art::kPoinSprite[0]);
    if (poin) {
        cairo_save(cr);
        const double k = s * 0.78 / poin->width;
        cairo_translate(cr, s * 0.11, s * 0.09);
        cairo_scale(cr, k, k);
        art::PaintPoin(cr, *poin);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    const std::filesystem::path out = dir / "hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::filesystem::create_directories(out);
    const bool ok = cairo_surface_write_to_png(surface, (out / "bolubo.png").c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok && poin;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bolubo-icons DIR SIZE...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 8 || size > 1024 || !WriteIcon(argv[1], size)) {
            std::fprintf(stderr, "bolubo-icons: cannot write the %s icon\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
