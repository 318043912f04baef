#include "platform/sdl/texture_store.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/log.h"
#include "platform/sdl/art/painter.h"
#include "platform/ui.h"

namespace engine::sdl {
namespace {

// Entries that would paint the same pixels (a base name and its first frame) share a texture.
using PaintKey = std::tuple<int, int, int, int, int, int, std::string>;
PaintKey KeyOf(const assets::SpriteEntry& e) {
    return {static_cast<int>(e.kind), e.variant, e.pose, e.frame, e.width, e.height, e.text};
}

SDL_Texture* Upload(SDL_Renderer* renderer, const sdl::art::Picture& p) {
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, p.width, p.height);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, p.pixels.data(), p.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

}  // namespace

TextureStore::~TextureStore() { Release(); }

void TextureStore::Release() {
    for (SDL_Texture* t : owned_) SDL_DestroyTexture(t);
    owned_.clear();
    byName_.clear();
    if (white_) SDL_DestroyTexture(white_);
    white_ = nullptr;
}

double TextureStore::DensityFor(int screenWidth, int screenHeight) {
    const double canvas = std::min(screenWidth / static_cast<double>(Canvas::kReferenceWidth),
                                   screenHeight / static_cast<double>(Canvas::kReferenceHeight));
    // The world shows 16 units over the height; its art is drawn at 120 pixels per unit.
    const double world = (screenHeight / 16.0) / 120.0;
    const double wanted = std::max(canvas, world);
    return std::clamp(std::ceil(wanted * 4.0) / 4.0, 0.25, 2.0);
}

void TextureStore::Build(double density, unsigned threads) {
    Release();
    density_ = density;
    const auto& catalogue = assets::SpriteCatalogue();
    std::vector<const assets::SpriteEntry*> unique;
    std::map<PaintKey, size_t> indexOf;
    std::vector<size_t> pictureOf(catalogue.size());
    for (size_t i = 0; i < catalogue.size(); ++i) {
        auto [it, added] = indexOf.try_emplace(KeyOf(catalogue[i]), unique.size());
        if (added) unique.push_back(&catalogue[i]);
        pictureOf[i] = it->second;
    }
    const auto pictures = sdl::art::PaintAll(unique, density, threads);
    std::vector<SDL_Texture*> textures(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        textures[i] = Upload(renderer_, pictures[i]);
        if (!textures[i]) LogWarning(std::string("texture for ") + unique[i]->name + " failed: " + SDL_GetError());
        else owned_.push_back(textures[i]);
    }
    for (size_t i = 0; i < catalogue.size(); ++i) {
        const size_t p = pictureOf[i];
        if (!textures[p]) continue;
        byName_[catalogue[i].name] = {textures[p], pictures[p].width, pictures[p].height, &catalogue[i]};
    }
    sdl::art::Picture white;
    white.width = white.height = 4;
    white.pixels.assign(16, 0xffffffffu);
    white_ = Upload(renderer_, white);
    SDL_SetTextureScaleMode(white_, SDL_ScaleModeNearest);
}

const SpriteTexture* TextureStore::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
}

}  // namespace engine::sdl
