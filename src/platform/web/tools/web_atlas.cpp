// `bolubo-web-atlas OUTDIR [DENSITY]`: paints every sprite of the catalogue with the window's own
// painters into atlas pages for the browser build, plus the share picture's backdrop and the
// home-screen icons. The browser then decodes pictures instead of painting them.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/assets/art_names.h"
#include "platform/assets/catalogue.h"
#include "platform/sdl/art/painter.h"
#include "platform/sdl/png_file.h"
#include "platform/share.h"
#include "platform/web/atlas_layout.h"

namespace {

using engine::sdl::art::Picture;
namespace web = engine::web;

// Pixels are 32-bit, hence a row of width * 4 bytes. The error is printed here, so callers only
// need to stop.
bool SavePicture(const Picture& p, const std::string& path) {
    std::string error;
    if (engine::sdl::WritePng(path, p.pixels.data(), p.width, p.height, p.width * 4, error)) return true;
    std::cerr << "bolubo-web-atlas: " << error << '\n';
    return false;
}

// A square icon: the title's poin on the game's night sky, painted by the poin recipe.
Picture Icon(int size) {
    // Takes the first entry that matches; if there is none, the default entry is painted.
    engine::assets::SpriteEntry e;
    for (const auto& entry : engine::assets::SpriteCatalogue())
        if (entry.kind == engine::assets::ArtKind::Poin && entry.variant == 0 && entry.pose == 0 && entry.frame == 0) {
            e = entry;
            break;
        }
    // The density is chosen so that the poin spans 78 % of the icon: an entry 100 wide in a 192
    // icon is painted at about 1.5. The max avoids dividing by zero.
    const Picture poin = engine::sdl::art::Paint(e, size * 0.78 / std::max(e.width, 1));
    Picture out;
    out.width = out.height = size;
    out.pixels.assign(static_cast<size_t>(size) * size, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double t = static_cast<double>(y) / size;  // sky: deep blue to dusk
            const auto r = static_cast<uint32_t>(0x29 + t * 0x40), g = static_cast<uint32_t>(0x38 + t * 0x30),
                       b = static_cast<uint32_t>(0x85 + t * 0x30);
            // Opaque, with alpha in the top byte, then red, green and blue.
            out.pixels[static_cast<size_t>(y) * size + x] = 0xff000000u | r << 16 | g << 8 | b;
        }
    // Negative when the painted poin is larger than the icon; the bounds test below then crops it.
    const int ox = (size - poin.width) / 2, oy = (size - poin.height) / 2;
    for (int y = 0; y < poin.height; ++y)
        for (int x = 0; x < poin.width; ++x) {
            const int tx = ox + x, ty = oy + y;
            if (tx < 0 || ty < 0 || tx >= size || ty >= size) continue;
            const uint32_t src = poin.pixels[static_cast<size_t>(y) * poin.width + x];
            uint32_t& dst = out.pixels[static_cast<size_t>(ty) * size + tx];
            // Blends by the source's alpha, with colours not multiplied by it beforehand: 200 over
            // 100 at alpha 128 gives 150. The result stays opaque.
            const uint32_t a = src >> 24;
            uint32_t mixed = 0xff000000u;
            for (int shift : {16, 8, 0}) {
                const uint32_t s = (src >> shift) & 0xff, d = (dst >> shift) & 0xff;
                mixed |= ((s * a + d * (255 - a)) / 255) << shift;
            }
            dst = mixed;
        }
    return out;
}

}  // namespace

// Returns 2 for bad arguments and 1 when something cannot be written. Files written before a
// failure are left in the folder.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: bolubo-web-atlas OUTDIR [DENSITY]\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    // atof gives 0 for text that is no number, which the range test then refuses.
    const double density = argc > 2 ? std::atof(argv[2]) : web::kAtlasDensity;
    if (density <= 0 || density > 4) {
        std::cerr << "bolubo-web-atlas: density " << (argc > 2 ? argv[2] : "") << " is not in (0, 4]\n";
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::cerr << "bolubo-web-atlas: cannot create " << out << ": " << ec.message() << '\n';
        return 1;
    }

    // One picture per distinct paint, in the order the first screens need them.
    std::map<engine::assets::PaintKey, size_t> pictureOf;
    // Points into the catalogue, so its entries must stay where they are until the painting and
    // ranking are done.
    std::vector<const engine::assets::SpriteEntry*> painted;
    // Runs parallel to the catalogue: for each entry, the index of its picture.
    std::vector<size_t> entryPicture;
    for (const auto& entry : engine::assets::SpriteCatalogue()) {
        // A key seen before keeps its first index, so entries A, B and a third painted like A give
        // 0, 1, 0.
        auto [it, added] = pictureOf.try_emplace(engine::assets::PaintKeyOf(entry), painted.size());
        if (added) painted.push_back(&entry);
        entryPicture.push_back(it->second);
    }
    // Splits the picture list: below this index are the Japanese pictures, and picture japanese +
    // v belongs to variants[v]. The index lines at the end depend on this.
    const size_t japanese = painted.size();
    std::vector<Picture> pictures = engine::sdl::art::PaintAll(painted, density, 4, engine::Language::Japanese);
    // Pictures lettered differently in another language are there once more, in that language.
    struct Variant {
        size_t japanese;
        engine::Language language;
    };
    std::vector<Variant> variants;
    for (engine::Language language : engine::kLanguages) {
        if (language == engine::Language::Japanese) continue;
        std::vector<const engine::assets::SpriteEntry*> lettered;
        for (size_t i = 0; i < japanese; ++i)
            if (engine::assets::LetteringVaries(*painted[i])) {
                // Both lists grow together, and the pictures are appended in the same order, one
                // language after another; changing one without the other would attach pictures to
                // the wrong names.
                lettered.push_back(painted[i]);
                variants.push_back({i, language});
            }
        for (Picture& p : engine::sdl::art::PaintAll(lettered, density, 4, language)) pictures.push_back(std::move(p));
    }

    std::vector<web::AtlasItem> items(pictures.size());
    std::vector<int> rank(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        items[i].width = pictures[i].width;
        items[i].height = pictures[i].height;
        // A variant has no entry of its own in painted, so it is looked up through the Japanese
        // picture it stands in for.
        const engine::assets::SpriteEntry& entry = *painted[i < japanese ? i : variants[i - japanese].japanese];
        // Lettered pictures share one rank in all languages, the Japanese ones included; the
        // others are ranked by name.
        rank[i] = engine::assets::LetteringVaries(entry) ? web::kLetteredRank : web::LoadRank(entry.name);
    }
    // Fills in each item's page and position. Items keep their index, so items[i] still describes
    // pictures[i].
    const int pages = web::PackAtlas(items, rank);

    std::vector<Picture> sheets(static_cast<size_t>(pages));
    for (auto& s : sheets) s.width = s.height = 0;
    for (const auto& it : items) {
        Picture& s = sheets[static_cast<size_t>(it.page)];
        // A page is only as large as its farthest picture edges: pictures at x 0 and 100, with
        // widths 100 and 60, make it 160 wide.
        s.width = std::max(s.width, it.x + it.width);
        s.height = std::max(s.height, it.y + it.height);
    }
    // Allocated only once the sizes are final, since the width is also the row stride. Zero leaves
    // the gaps transparent.
    for (auto& s : sheets) s.pixels.assign(static_cast<size_t>(s.width) * s.height, 0);
    for (size_t i = 0; i < items.size(); ++i) {
        Picture& s = sheets[static_cast<size_t>(items[i].page)];
        for (int y = 0; y < items[i].height; ++y)
            std::copy_n(pictures[i].pixels.data() + static_cast<size_t>(y) * items[i].width, items[i].width,
                        s.pixels.data() + static_cast<size_t>(items[i].y + y) * s.width + items[i].x);
    }
    // The pages go out before the index, so a page that fails to write ends the run with no new
    // index.
    for (int p = 0; p < pages; ++p) {
        const std::string path = (out / web::AtlasPageName(p)).string();
        if (!SavePicture(sheets[static_cast<size_t>(p)], path)) return 1;
    }

    std::ofstream index(out / web::kAtlasIndexName);
    index << web::kAtlasIndexHeader << ' ' << density << '\n';
    const auto& catalogue = engine::assets::SpriteCatalogue();
    // The name comes last on the line, after five numbers: page, x, y, width and height.
    auto line = [&](const web::AtlasItem& it, const std::string& name) {
        index << it.page << ' ' << it.x << ' ' << it.y << ' ' << it.width << ' ' << it.height << ' ' << name << '\n';
    };
    // Every catalogue name gets its own line, even when several share a rectangle. Each is
    // followed by its variants in other languages, found through the shared Japanese picture, so
    // two names on one lettered picture both get their translated lines.
    for (size_t e = 0; e < catalogue.size(); ++e) {
        line(items[entryPicture[e]], catalogue[e].name);
        for (size_t v = 0; v < variants.size(); ++v)
            if (variants[v].japanese == entryPicture[e])
                line(items[japanese + v], web::AtlasNameIn(catalogue[e].name, variants[v].language));
    }
    // Catches a file that could not be opened as well as a failed write, since either leaves the
    // stream in a failed state.
    if (!index.flush()) {
        std::cerr << "bolubo-web-atlas: cannot write the index\n";
        return 1;
    }

    // The caption is left empty because the browser loads this file as its backdrop and sets the
    // caption on it there.
    if (!engine::WriteSharePicture(web::kShareResource, "", (out / web::kShareBackdropName).string())) return 1;
    for (int size : {192, 512})
        if (!SavePicture(Icon(size), (out / ("icon-" + std::to_string(size) + ".png")).string())) return 1;
    std::cout << pictures.size() << " pictures on " << pages << " pages at density " << density << '\n';
    return 0;
}
