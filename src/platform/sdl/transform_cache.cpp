#include "platform/sdl/transform_cache.h"

#include <algorithm>
#include <vector>

#include "platform/sdl/art/transform.h"
#include "platform/sdl/texture_store.h"

namespace engine::sdl {
namespace {

constexpr int kSmallPixels = 160 * 160;          // poses of sprites this small are made at once
constexpr unsigned long long kUnusedFrames = 600;  // a pose not drawn for ten seconds goes

// The texture's own pixels, straight alpha. The renderer's target, viewport and clip are put back.
bool ReadBack(SDL_Renderer* renderer, const SpriteTexture& sprite, art::Picture& out) {
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    SDL_Rect viewport, clip;
    SDL_RenderGetViewport(renderer, &viewport);
    const bool clipped = SDL_RenderIsClipEnabled(renderer);
    SDL_RenderGetClipRect(renderer, &clip);

    SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, sprite.width, sprite.height);
    bool ok = target && SDL_SetRenderTarget(renderer, target) == 0;
    if (ok) {
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        Uint8 r = 255, g = 255, b = 255, a = 255;
        SDL_GetTextureBlendMode(sprite.texture, &mode);
        SDL_GetTextureColorMod(sprite.texture, &r, &g, &b);
        SDL_GetTextureAlphaMod(sprite.texture, &a);
        SDL_SetTextureBlendMode(sprite.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(sprite.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(sprite.texture, 255);
        out.width = sprite.width;
        out.height = sprite.height;
        out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
        ok = SDL_RenderCopy(renderer, sprite.texture, nullptr, nullptr) == 0 &&
             SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.pixels.data(), out.width * 4) == 0;
        SDL_SetTextureBlendMode(sprite.texture, mode);
        SDL_SetTextureColorMod(sprite.texture, r, g, b);
        SDL_SetTextureAlphaMod(sprite.texture, a);
    }
    SDL_SetRenderTarget(renderer, previous);
    SDL_RenderSetViewport(renderer, &viewport);
    SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    if (target) SDL_DestroyTexture(target);
    return ok;
}

}  // namespace

bool TransformCache::Make(const SpriteTexture& sprite, const Pose& pose, Made& out) {
    art::Picture source;
    if (!ReadBack(renderer_, sprite, source)) return false;
    const art::Picture p = art::Transformed(source, pose.width, pose.height, pose.degrees, pose.flipX, pose.flipY);
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, p.width, p.height);
    if (!t) return false;
    SDL_UpdateTexture(t, nullptr, p.pixels.data(), p.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    out = {t, p.width, p.height, frame_};
    return true;
}

const TransformCache::Made* TransformCache::Get(const SpriteTexture& sprite, const Pose& pose) {
    if (auto it = made_.find(pose); it != made_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    if (pose.width <= 0 || pose.height <= 0) return nullptr;
    int w = 0, h = 0;
    art::TurnedBounds(pose.width, pose.height, pose.degrees, w, h);
    const size_t cost = static_cast<size_t>(w) * h * 4;
    if (cost > budget_ / 4) return nullptr;
    if (std::max(sprite.width * sprite.height, w * h) > kSmallPixels) {
        auto [seen, added] = asked_.try_emplace(pose, frame_);
        const bool steady = !added && seen->second + 1 == frame_;
        seen->second = frame_;
        if (!steady) return nullptr;
        asked_.erase(seen);
    }
    Made made;
    if (!Make(sprite, pose, made)) return nullptr;
    bytes_ += static_cast<size_t>(made.width) * made.height * 4;
    return &made_.emplace(pose, made).first->second;
}

void TransformCache::EndFrame() {
    std::erase_if(asked_, [this](const auto& a) { return a.second + 1 < frame_; });
    if (bytes_ <= budget_ && frame_ % 60 != 0) {  // the age check can wait; the budget cannot
        ++frame_;
        return;
    }
    std::vector<std::map<Pose, Made>::iterator> byAge;
    for (auto it = made_.begin(); it != made_.end(); ++it) byAge.push_back(it);
    std::sort(byAge.begin(), byAge.end(), [](auto a, auto b) { return a->second.lastUsed < b->second.lastUsed; });
    for (auto it : byAge) {
        if (bytes_ <= budget_ && it->second.lastUsed + kUnusedFrames >= frame_) break;
        bytes_ -= static_cast<size_t>(it->second.width) * it->second.height * 4;
        SDL_DestroyTexture(it->second.texture);
        made_.erase(it);
    }
    ++frame_;
}

void TransformCache::Clear() {
    for (auto& [pose, made] : made_) SDL_DestroyTexture(made.texture);
    made_.clear();
    asked_.clear();
    bytes_ = 0;
}

}  // namespace engine::sdl
