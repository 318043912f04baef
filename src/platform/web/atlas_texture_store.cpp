// The window backend's sprite store, filled from the atlas pages painted at build time instead of
// painting. The page's script fetches and decodes the pages (the browser decodes images beside
// the page's own work); each decoded page's sprites become textures a few at a time, or at once
// when one of them is drawn first. The first screens' pages are decoded before the game starts.
// Unlike the desktop's, this store keeps every texture once made: making one again would need its
// page fetched and decoded again, and the sprite would be missing from the frames in between.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <tuple>

#include "platform/log.h"
#include "platform/sdl/texture_store.h"
#include "platform/web/atlas_layout.h"
#include "platform/web/web_assets.h"

// The decoded RGBA bytes of page `page` (malloc'd, taken over by the caller), or null while the
// browser is still decoding it.
EM_JS(unsigned char*, bolubo_js_take_page, (int page, int* width, int* height), {
    const pages = Module.boluboAtlasPages || [];
    const p = pages[page];
    if (!p || !p.pixels) return 0;
    const ptr = _malloc(p.pixels.length);
    HEAPU8.set(p.pixels, ptr);
    HEAP32[width >> 2] = p.width;
    HEAP32[height >> 2] = p.height;
    p.pixels = null;  // handed over once
    return ptr;
});

namespace engine::sdl {
namespace {

constexpr double kAdoptBudgetMs = 3;

struct Page {
    unsigned char* pixels = nullptr;  // RGBA, rows from the top
    int width = 0, height = 0;
    bool taken = false;  // handed over by the script (and freed once its sprites are textures)
};

struct AtlasState {
    bool loaded = false;
    web::AtlasIndex index;
    std::map<std::string, const web::AtlasEntry*, std::less<>> byName;
    std::vector<Page> pages;
    std::vector<char> keep;  // pages holding pictures lettered differently per language: needed again on a switch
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

// The page's pixels, if the browser has decoded them.
Page* Decoded(int page) {
    auto& pages = Atlas().pages;
    if (page < 0 || static_cast<size_t>(page) >= pages.size()) return nullptr;
    Page& p = pages[static_cast<size_t>(page)];
    if (!p.taken) {
        p.pixels = bolubo_js_take_page(page, &p.width, &p.height);
        p.taken = p.pixels != nullptr;
    }
    return p.pixels ? &p : nullptr;
}

bool OpaqueRect(const Page& p, const web::AtlasEntry& e) {
    for (int y = e.y; y < e.y + e.height; ++y)
        for (int x = e.x; x < e.x + e.width; ++x)
            if (p.pixels[(static_cast<size_t>(y) * p.width + x) * 4 + 3] != 0xff) return false;
    return true;
}

bool Inside(const Page& p, const web::AtlasEntry& e) { return e.x + e.width <= p.width && e.y + e.height <= p.height; }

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
    for (auto& s : slots_)
        if (s->texture.texture) SDL_DestroyTexture(s->texture.texture);
    if (white_) SDL_DestroyTexture(white_);
}

double TextureStore::DensityFor(int, int) { return Atlas().index.density; }

// The art has one density, the atlas's: a reset only forgets the textures.
void TextureStore::Reset(double, unsigned) {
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

void TextureStore::Upload(Slot& slot, const art::Picture&) {
    slot.state.store(kTaken);
    slot.language = CurrentLanguage();
    auto it = Atlas().byName.find(web::AtlasNameIn(slot.entry->name, slot.language));
    if (it == Atlas().byName.end()) it = Atlas().byName.find(slot.entry->name);
    if (it == Atlas().byName.end()) {
        LogWarning("the atlas has no picture of " + slot.entry->name);
        return;
    }
    const web::AtlasEntry& e = *it->second;
    Page* page = Decoded(e.page);
    if (!page || !Inside(*page, e)) return;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, e.width, e.height);
    if (!t) {
        LogWarning("texture for " + slot.entry->name + " failed: " + SDL_GetError());
        return;
    }
    SDL_UpdateTexture(t, nullptr, page->pixels + (static_cast<size_t>(e.y) * page->width + e.x) * 4, page->width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    slot.texture = {t, e.width, e.height, OpaqueRect(*page, e), slot.entry};
    resident_ += static_cast<size_t>(e.width) * static_cast<size_t>(e.height) * 4;
}

// Counts drawn frames; nothing is let go (see above).
void TextureStore::EndFrame() { ++frame_; }

// A sprite whose page is not decoded yet is not drawn this frame; it is the next time.
const SpriteTexture* TextureStore::Ready(Slot& slot) {
    if (slot.state.load() != kTaken) {
        auto it = Atlas().byName.find(web::AtlasNameIn(slot.entry->name, CurrentLanguage()));
        if (it == Atlas().byName.end()) it = Atlas().byName.find(slot.entry->name);
        if (it != Atlas().byName.end() && !Decoded(it->second->page)) return nullptr;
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

// Takes up to `limit` sprites of decoded pages into textures, and no more once kAdoptBudgetMs
// have gone by (a large sprite's upload takes several), so that the turn stays short; lets a
// page's pixels go once all of its sprites are in.
void TextureStore::AdoptPainted(int limit) {
    const double began = emscripten_get_now();
    for (; adoptFrom_ < order_.size() && limit > 0 && emscripten_get_now() - began < kAdoptBudgetMs; ++adoptFrom_) {
        Slot& slot = *slots_[order_[adoptFrom_]];
        if (slot.state.load() == kTaken) continue;
        if (!Ready(slot)) return;  // its page is still being decoded
        --limit;
    }
    auto& pages = Atlas().pages;
    for (size_t p = 0; p < pages.size(); ++p) {
        if (!pages[p].pixels || Atlas().keep[p]) continue;
        const bool done = std::all_of(slots_.begin(), slots_.end(), [&](const auto& s) {
            auto it = Atlas().byName.find(s->entry->name);
            return it == Atlas().byName.end() || it->second->page != static_cast<int>(p) || s->state.load() == kTaken;
        });
        if (done) {
            std::free(pages[p].pixels);
            pages[p].pixels = nullptr;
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
