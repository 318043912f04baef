// The window backend's sprite store, filled from the atlas pages painted at build time instead of
// painting. The page's script fetches the pages and has them decoded off the page's thread; the
// decoded pixels stay on the script's side, and a sprite's rows are copied into the program only
// to be uploaded. Decoded sprites become textures in the background a few rows at a time, so that
// no turn uploads a whole large picture, or at once when one of them is drawn first. The first
// screens' pages are decoded before the game starts.
// Unlike the desktop's, this store keeps every texture once made: making one again would need its
// page fetched and decoded again, and the sprite would be missing from the frames in between.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <tuple>

#include "platform/log.h"
#include "platform/sdl/texture_store.h"
#include "platform/web/atlas_layout.h"
#include "platform/web/web_assets.h"

// The size of page `page` once the browser has decoded it (1), or 0 while it is still decoding.
EM_JS(int, bolubo_js_page_size, (int page, int* width, int* height), {
    const p = (Module.boluboAtlasPages || [])[page];
    if (!p || !p.pixels) return 0;
    HEAP32[width >> 2] = p.width;
    HEAP32[height >> 2] = p.height;
    return 1;
});
// Rows [y, y + h) of the w pixels from x of a decoded page, packed into `out`.
EM_JS(void, bolubo_js_copy_rows, (int page, int x, int y, int w, int h, unsigned char* out), {
    const p = Module.boluboAtlasPages[page];
    const stride = p.width * 4, row = w * 4;
    for (let r = 0; r < h; ++r) {
        const from = (y + r) * stride + x * 4;
        HEAPU8.set(p.pixels.subarray(from, from + row), out + r * row);
    }
});
// The page's pixels are not needed any more.
EM_JS(void, bolubo_js_drop_page, (int page), { const p = Module.boluboAtlasPages[page]; if (p) p.pixels = null; });

namespace engine::sdl {
namespace {

constexpr double kAdoptBudgetMs = 3;
// Bytes of sprite rows uploaded per turn in the background: a full-screen backdrop (4.7 MB) goes
// in over a few turns instead of taking one turn's whole time.
constexpr size_t kBandBytes = 1 << 20;

struct Page {
    int width = 0, height = 0;
    bool decoded = false;
    bool dropped = false;
};

// A sprite uploaded a band of rows per turn; its slot takes the texture once every row is in.
struct Band {
    const void* slot = nullptr;
    const web::AtlasEntry* entry = nullptr;
    SDL_Texture* texture = nullptr;
    int rows = 0;
    bool opaque = true;
};

struct AtlasState {
    bool loaded = false;
    web::AtlasIndex index;
    std::map<std::string, const web::AtlasEntry*, std::less<>> byName;
    std::vector<Page> pages;
    std::vector<char> keep;  // pages holding pictures lettered differently per language: needed again on a switch
    std::vector<unsigned char> rows;  // the rows being uploaded
    Band band;
};

AtlasState& Atlas() {
    static AtlasState s;
    if (!s.loaded) {
        s.loaded = true;
        const std::string path = std::string(web::kAssetFolder) + "/" + web::kAtlasIndexName;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        if (auto err = web::ParseAtlasIndex(text.str(), s.index); !err.empty()) LogError(path + ": " + err);
        int pages = 0;
        for (const auto& e : s.index.entries) {
            s.byName[e.name] = &e;
            pages = std::max(pages, e.page + 1);
        }
        s.pages.resize(static_cast<size_t>(pages));
        s.keep.assign(static_cast<size_t>(pages), 0);
    }
    return s;
}

// The page, if the browser has decoded it and its pixels are still there.
const Page* Decoded(int page) {
    auto& pages = Atlas().pages;
    if (page < 0 || static_cast<size_t>(page) >= pages.size()) return nullptr;
    Page& p = pages[static_cast<size_t>(page)];
    if (!p.decoded && !p.dropped) p.decoded = bolubo_js_page_size(page, &p.width, &p.height) != 0;
    return p.decoded && !p.dropped ? &p : nullptr;
}

bool Inside(const Page& p, const web::AtlasEntry& e) { return e.x + e.width <= p.width && e.y + e.height <= p.height; }

// The picture of a sprite's name in the player's language (or its only one).
const web::AtlasEntry* EntryFor(const std::string& name, Language language) {
    auto& byName = Atlas().byName;
    auto it = byName.find(web::AtlasNameIn(name, language));
    if (it == byName.end()) it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

SDL_Texture* NewTexture(SDL_Renderer* renderer, const web::AtlasEntry& e) {
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, e.width, e.height);
    if (!t) {
        LogWarning("texture for " + e.name + " failed: " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

void DropBand() {
    Band& band = Atlas().band;
    if (band.texture) SDL_DestroyTexture(band.texture);
    band = {};
}

// Uploads up to `count` more rows of the band's sprite; true once all are in.
bool UploadRows(Band& band, int count) {
    const web::AtlasEntry& e = *band.entry;
    const int n = std::min(count, e.height - band.rows);
    auto& rows = Atlas().rows;
    rows.resize(static_cast<size_t>(e.width) * static_cast<size_t>(n) * 4);
    bolubo_js_copy_rows(e.page, e.x, e.y + band.rows, e.width, n, rows.data());
    const SDL_Rect rect{0, band.rows, e.width, n};
    SDL_UpdateTexture(band.texture, &rect, rows.data(), e.width * 4);
    for (size_t i = 3; band.opaque && i < rows.size(); i += 4) band.opaque = rows[i] == 0xff;
    band.rows += n;
    return band.rows == e.height;
}

}  // namespace

TextureStore::TextureStore(SDL_Renderer* renderer) : renderer_(renderer) {
    const Uint32 px[16] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
                           0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
                           0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
    white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
    if (white_) {
        SDL_UpdateTexture(white_, nullptr, px, 16);
        SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(white_, SDL_ScaleModeNearest);
    }
}

TextureStore::~TextureStore() {
    DropBand();
    for (auto& s : slots_)
        if (s->texture.texture) SDL_DestroyTexture(s->texture.texture);
    if (white_) SDL_DestroyTexture(white_);
}

double TextureStore::DensityFor(int, int) { return Atlas().index.density; }

// The art has one density, the atlas's: a reset only forgets the textures.
void TextureStore::Reset(double, unsigned) {
    DropBand();
    for (auto& s : slots_)
        if (s->texture.texture) SDL_DestroyTexture(s->texture.texture);
    slots_.clear();
    byName_.clear();
    density_ = Atlas().index.density;
    ++generation_;
    adoptFrom_ = 0;
    std::map<assets::PaintKey, size_t> slotOf;
    for (const auto& entry : assets::SpriteCatalogue()) {
        auto [it, added] = slotOf.try_emplace(assets::PaintKeyOf(entry), slots_.size());
        if (added) {
            slots_.push_back(std::make_unique<Slot>());
            slots_.back()->entry = &entry;
        }
        byName_[entry.name] = {it->second, SpriteTexture{nullptr, 0, 0, false, &entry}};
    }
    // Sprites are taken in page order, so that a page's pixels can go once its sprites are in.
    lettered_.clear();
    language_ = CurrentLanguage();
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (!assets::LetteringVaries(*slots_[i]->entry)) continue;
        lettered_.push_back(i);
        for (Language language : kLanguages) {
            auto it = Atlas().byName.find(web::AtlasNameIn(slots_[i]->entry->name, language));
            if (it != Atlas().byName.end()) Atlas().keep[static_cast<size_t>(it->second->page)] = 1;
        }
    }
    order_.resize(slots_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    auto pageOf = [this](size_t slot) {
        auto it = Atlas().byName.find(slots_[slot]->entry->name);
        return it == Atlas().byName.end() ? -1 : it->second->page;
    };
    std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) { return pageOf(a) < pageOf(b); });
}

// The whole sprite now (it is about to be drawn), taking over the rows already uploaded.
void TextureStore::Upload(Slot& slot, const art::Picture&) {
    slot.state.store(kTaken);
    slot.language = CurrentLanguage();
    const web::AtlasEntry* e = EntryFor(slot.entry->name, slot.language);
    if (!e) {
        LogWarning("the atlas has no picture of " + slot.entry->name);
        return;
    }
    // The rows uploaded so far in the background, if this sprite's are.
    Band& kept = Atlas().band;
    Band own;
    Band* band = &own;
    if (kept.slot == &slot) {
        if (kept.entry == e) {
            band = &kept;
        } else {
            DropBand();  // begun in the other language
        }
    }
    if (band == &own) {
        const Page* page = Decoded(e->page);
        if (!page || !Inside(*page, *e)) return;
        own = {&slot, e, NewTexture(renderer_, *e), 0, true};
        if (!own.texture) return;
    }
    UploadRows(*band, e->height);
    slot.texture = {band->texture, e->width, e->height, band->opaque, slot.entry};
    resident_ += static_cast<size_t>(e->width) * static_cast<size_t>(e->height) * 4;
    *band = {};
}

// Counts drawn frames; nothing is let go (see above).
void TextureStore::EndFrame() { ++frame_; }

// A sprite whose page is not decoded yet is not drawn this frame; it is the next time.
const SpriteTexture* TextureStore::Ready(Slot& slot) {
    if (slot.state.load() != kTaken) {
        const web::AtlasEntry* e = EntryFor(slot.entry->name, CurrentLanguage());
        if (e && !Decoded(e->page)) return nullptr;
        Upload(slot, {});
    }
    return slot.texture.texture ? &slot.texture : nullptr;
}

// The lettered textures in the other language go; the pages they come from are kept.
void TextureStore::FollowLanguage() {
    language_ = CurrentLanguage();
    for (size_t i : lettered_) {
        Slot& slot = *slots_[i];
        if (slot.state.load() != kTaken || slot.language == language_) continue;
        if (slot.texture.texture) {
            SDL_DestroyTexture(slot.texture.texture);
            resident_ -= static_cast<size_t>(slot.texture.width) * static_cast<size_t>(slot.texture.height) * 4;
        }
        slot.texture = {};
        for (auto& [name, named] : byName_)
            if (named.slot == i) named.view = SpriteTexture{nullptr, 0, 0, false, named.view.entry};
        slot.state.store(kWaiting);
    }
}

const SpriteTexture* TextureStore::Find(std::string_view name) {
    if (CurrentLanguage() != language_) FollowLanguage();
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    Named& named = it->second;
    if (!named.view.texture) {
        const SpriteTexture* t = Ready(*slots_[named.slot]);
        if (!t) return nullptr;
        const assets::SpriteEntry* own = named.view.entry;
        named.view = *t;
        named.view.entry = own;
    }
    return &named.view;
}

const assets::SpriteEntry* TextureStore::EntryOf(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.view.entry;
}

// A sprite here is a piece of a shared atlas page: there is no picture of its own to let go.
void TextureStore::LetGo(std::string_view) {}
void TextureStore::KeepOnly(const std::vector<std::string>&) {}

// Takes up to `limit` sprites of decoded pages into textures, a band of kBandBytes of rows per
// turn and no more once kAdoptBudgetMs have gone by, so that the turn stays short; lets a page's
// pixels go once all of its sprites are in.
void TextureStore::AdoptPainted(int limit) {
    const double began = emscripten_get_now();
    Band& band = Atlas().band;
    size_t bytes = 0;
    while (adoptFrom_ < order_.size() && limit > 0 && bytes < kBandBytes && emscripten_get_now() - began < kAdoptBudgetMs) {
        Slot& slot = *slots_[order_[adoptFrom_]];
        if (slot.state.load() == kTaken) {
            ++adoptFrom_;
            continue;
        }
        const web::AtlasEntry* e = EntryFor(slot.entry->name, CurrentLanguage());
        const Page* page = e ? Decoded(e->page) : nullptr;
        if (e && !page && !Atlas().pages[static_cast<size_t>(e->page)].dropped) break;  // its page is still being decoded
        if (band.slot != &slot || band.entry != e) {
            DropBand();
            band = {&slot, e, page && Inside(*page, *e) ? NewTexture(renderer_, *e) : nullptr, 0, true};
        }
        if (!band.texture) {  // nothing to upload: settled as the sprite's first draw would settle it
            band = {};
            Upload(slot, {});
            continue;
        }
        const size_t row = static_cast<size_t>(e->width) * 4;
        const int count = static_cast<int>(std::max<size_t>(1, (kBandBytes - bytes) / row));
        const int before = band.rows;
        const bool whole = UploadRows(band, count);
        bytes += row * static_cast<size_t>(band.rows - before);
        if (!whole) break;
        slot.state.store(kTaken);
        slot.language = CurrentLanguage();
        slot.texture = {band.texture, e->width, e->height, band.opaque, slot.entry};
        resident_ += row * static_cast<size_t>(e->height);
        band = {};
        ++adoptFrom_;
        --limit;
    }
    auto& pages = Atlas().pages;
    for (size_t p = 0; p < pages.size(); ++p) {
        if (!pages[p].decoded || pages[p].dropped || Atlas().keep[p]) continue;
        const bool done = std::all_of(slots_.begin(), slots_.end(), [&](const auto& s) {
            auto it = Atlas().byName.find(s->entry->name);
            return it == Atlas().byName.end() || it->second->page != static_cast<int>(p) || s->state.load() == kTaken;
        });
        if (done) {
            pages[p].dropped = true;
            bolubo_js_drop_page(static_cast<int>(p));
        }
    }
}

void TextureStore::PaintEverything() {
    for (auto& slot : slots_) Ready(*slot);
    adoptFrom_ = order_.size();
}

size_t TextureStore::uploadedCount() const {
    return static_cast<size_t>(std::count_if(slots_.begin(), slots_.end(), [](const auto& s) {
        return s->texture.texture != nullptr;
    }));
}

}  // namespace engine::sdl
