/*
 * Keeps ready-made textures of sprites in given sizes, mirrorings and turns, so that drawing a
 * pose again is a lookup. Get finds or makes a pose; Loosen moves a made one from the map keyed by
 * source texture to the one keyed by name and size, where LooseRows may later cut it down. The map
 * entries own their textures, and both maps share one byte count, which has to change with each
 * texture added, cut or destroyed. EndFrame advances the frame number that ages, repeated asks and
 * steady rows are measured against, so it must run once per frame.
 */
#include "platform/sdl/transform_cache.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/sdl/art/transform.h"
#include "platform/sdl/texture_store.h"

namespace engine::sdl {
namespace {

// 25,600 pixels, held against the larger of the source's area and the turned box's area.
constexpr int kSmallPixels = 160 * 160;          // poses of sprites this small are made at once
constexpr unsigned long long kUnusedFrames = 120;  // a pose not drawn for two seconds goes
constexpr unsigned long long kAgeCheckFrames = 30;
constexpr unsigned long long kSteadyRowsFrames = 60;  // rows shown this long are all a loose pose keeps

// The renderer's target, viewport and clip, put back when this goes.
class KeptRenderState {
public:
    explicit KeptRenderState(SDL_Renderer* r) : renderer_(r), target_(SDL_GetRenderTarget(r)), clipped_(SDL_RenderIsClipEnabled(r)) {
        SDL_RenderGetViewport(r, &viewport_);
        SDL_RenderGetClipRect(r, &clip_);
    }
    ~KeptRenderState() {
        // The target goes back first: SDL applies viewport and clip to the current target, so
        // setting them earlier would change the temporary texture instead.
        SDL_SetRenderTarget(renderer_, target_);
        SDL_RenderSetViewport(renderer_, &viewport_);
        SDL_RenderSetClipRect(renderer_, clipped_ ? &clip_ : nullptr);
    }
    KeptRenderState(const KeptRenderState&) = delete;
    KeptRenderState& operator=(const KeptRenderState&) = delete;

private:
    SDL_Renderer* renderer_;
    SDL_Texture* target_;
    bool clipped_;
    SDL_Rect viewport_{}, clip_{};
};

// A texture copied as it is (no blending, no tint) while this lives; its settings come back after.
class KeptTextureState {
public:
    explicit KeptTextureState(SDL_Texture* t) : texture_(t) {
        SDL_GetTextureBlendMode(t, &mode_);
        SDL_GetTextureColorMod(t, &r_, &g_, &b_);
        SDL_GetTextureAlphaMod(t, &a_);
        // Without blending the source's alpha is written as it stands; blending would mix it with
        // whatever the new target held.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }
    ~KeptTextureState() {
        SDL_SetTextureBlendMode(texture_, mode_);
        SDL_SetTextureColorMod(texture_, r_, g_, b_);
        SDL_SetTextureAlphaMod(texture_, a_);
    }
    KeptTextureState(const KeptTextureState&) = delete;
    KeptTextureState& operator=(const KeptTextureState&) = delete;

private:
    SDL_Texture* texture_;
    SDL_BlendMode mode_ = SDL_BLENDMODE_BLEND;
    Uint8 r_ = 255, g_ = 255, b_ = 255, a_ = 255;
};

// The sprite copied as it is (no blending, no tint), stretched to w x h and mirrored as asked,
// into a new target texture; with `read`, its pixels (straight alpha) are read back too. Null
// when the renderer refuses.
SDL_Texture* PlainCopy(SDL_Renderer* renderer, const SpriteTexture& sprite, int w, int h, int flip, art::Picture* read) {
    SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) return nullptr;
    bool ok = false;
    {
        // This scope ends before the failure path below, so the target is no longer bound when it
        // is destroyed. The read-back has to stay inside, as it reads from the bound target.
        const KeptRenderState kept(renderer);
        if (SDL_SetRenderTarget(renderer, target) == 0) {
            const KeptTextureState plain(sprite.texture);
            ok = SDL_RenderCopyEx(renderer, sprite.texture, nullptr, nullptr, 0, nullptr, static_cast<SDL_RendererFlip>(flip)) == 0;
            if (ok && read) {
                read->width = w;
                read->height = h;
                read->pixels.assign(static_cast<size_t>(w) * h, 0);
                ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, read->pixels.data(), w * 4) == 0;
            }
        }
    }
    if (!ok) {
        SDL_DestroyTexture(target);
        return nullptr;
    }
    return target;
}

}  // namespace

// Fills `out` only on success, and leaves storing the texture and counting its bytes to Get.
bool TransformCache::Make(const SpriteTexture& sprite, const Pose& pose, Made& out) {
    const int flip = (pose.flipX ? SDL_FLIP_HORIZONTAL : 0) | (pose.flipY ? SDL_FLIP_VERTICAL : 0);
    // Upright poses are a plain stretch, which the renderer does as well as anyone: once.
    if (pose.degrees == 0) {
        SDL_Texture* t = PlainCopy(renderer_, sprite, pose.width, pose.height, flip, nullptr);
        if (!t) return false;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        out = {t, pose.width, pose.height, frame_, sprite.opaque};
        return true;
    }
    // A turned pose is worked out on the processor: the sprite is read back at its own size, and
    // the copy serves only for that reading.
    art::Picture source;
    SDL_Texture* copy = PlainCopy(renderer_, sprite, sprite.width, sprite.height, SDL_FLIP_NONE, &source);
    if (!copy) return false;
    SDL_DestroyTexture(copy);
    const art::Picture p = art::Transformed(source, pose.width, pose.height, pose.degrees, pose.flipX, pose.flipY);
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, p.width, p.height);
    if (!t) return false;
    SDL_UpdateTexture(t, nullptr, p.pixels.data(), p.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // The size is the turned picture's, not the pose's, and `opaque` stays false.
    out = {t, p.width, p.height, frame_};
    return true;
}

// The pointer leads into a map node, so adding other poses leaves it valid; it dies when its own
// pose is dropped, loosened or forgotten.
const TransformCache::Made* TransformCache::Get(const SpriteTexture& sprite, const Pose& pose) {
    if (auto it = made_.find(pose); it != made_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    if (pose.width <= 0 || pose.height <= 0) return nullptr;
    int w = 0, h = 0;
    art::TurnedBounds(pose.width, pose.height, pose.degrees, w, h);
    // Four bytes per pixel of the turned box. A 1920 x 1080 box costs 8,294,400 bytes, so it needs
    // a budget of at least 24,883,200 to pass the next test.
    const size_t cost = static_cast<size_t>(w) * h * 4;
    if (cost > budget_ / 3) return nullptr;
    if (std::max(sprite.width * sprite.height, w * h) > kSmallPixels) {
        auto [seen, added] = asked_.try_emplace(pose, frame_);
        // Asked for in frame 7 and again in 8, a pose is steady, as 7 + 1 == 8. A second ask
        // within frame 7 is not, so drawing a sprite twice in one frame doesn't count.
        const bool steady = !added && seen->second + 1 == frame_;
        seen->second = frame_;
        if (!steady) return nullptr;
        asked_.erase(seen);
    }
    // Room first: a scene's new poses replace the last scene's instead of piling up on them.
    if (bytes_ + cost > budget_) Drop(budget_ - std::min(budget_, cost), frame_, frame_);
    // Passing the current frame as both limits above drops all poses not drawn this frame, even
    // where fewer would make room. Those drawn this frame stay, so the total may exceed the budget
    // until EndFrame.
    Made made;
    if (!Make(sprite, pose, made)) return nullptr;
    bytes_ += static_cast<size_t>(made.width) * made.height * 4;
    return &made_.emplace(pose, made).first->second;
}

// Ownership of the texture moves with the entry, so the byte count stays the same. Turn and
// mirroring are not part of the new key.
bool TransformCache::Loosen(const Pose& pose, std::string name) {
    auto it = made_.find(pose);
    if (it == made_.end()) return false;
    Made made = it->second;
    made_.erase(it);
    auto [kept, added] = loose_.try_emplace(LooseKey{std::move(name), pose.width, pose.height}, made);
    if (!added) {  // the same picture made again: the older copy goes
        // The older copy may have been cut to fewer rows, so its present height is what is still
        // counted.
        bytes_ -= static_cast<size_t>(kept->second.width) * kept->second.height * 4;
        SDL_DestroyTexture(kept->second.texture);
        kept->second = made;
    }
    return true;
}

// Asks for all the rows, so a copy that has been cut down gives null here.
const TransformCache::Made* TransformCache::Loose(std::string_view name, int width, int height) {
    return LooseRows(name, width, height, 0, height);
}

const TransformCache::Made* TransformCache::LooseRows(std::string_view name, int width, int height, int from, int to) {
    auto it = loose_.find(std::tuple<std::string_view, int, int>{name, width, height});
    if (it == loose_.end()) return nullptr;
    Made& made = it->second;
    // Rows are numbered in the whole pose, while the texture holds [top, top + height). A refused
    // request leaves `lastUsed` alone, so a copy that no longer serves can age out.
    if (from < made.top || to > made.top + made.height || from >= to) return nullptr;
    made.lastUsed = frame_;
    auto [seen, added] = shown_.try_emplace(it->first);
    Shown& shown = seen->second;
    // Other rows, or a frame without a request, start the count again.
    if (added || shown.from != from || shown.to != to || shown.last + 1 < frame_) shown = {from, to, frame_, frame_};
    shown.last = frame_;
    // Rows 400 to 600 of a 600-row pose, shown from frame 100 on, are cut out in frame 160; the
    // copy then has top 400 and height 200.
    if (frame_ - shown.since < kSteadyRowsFrames || (from == made.top && to == made.top + made.height)) return &made;
    SDL_Texture* rows = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, made.width, to - from);
    // If any step of the cut fails, the larger copy stays in use and the next request tries again.
    if (!rows) return &made;
    bool ok = false;
    {
        const KeptRenderState kept(renderer_);
        if (SDL_SetRenderTarget(renderer_, rows) == 0) {
            const KeptTextureState plain(made.texture);
            const SDL_Rect src{0, from - made.top, made.width, to - from};
            ok = SDL_RenderCopy(renderer_, made.texture, &src, nullptr) == 0;
        }
    }
    if (!ok) {
        SDL_DestroyTexture(rows);
        return &made;
    }
    SDL_SetTextureBlendMode(rows, SDL_BLENDMODE_BLEND);
    // Must come before `height` changes, since it takes off the difference: 800 wide and cut from
    // 600 rows to 200 frees 1,280,000 bytes.
    bytes_ -= static_cast<size_t>(made.width) * static_cast<size_t>(made.height - (to - from)) * 4;
    SDL_DestroyTexture(made.texture);
    made.texture = rows;
    made.height = to - from;
    made.top = from;
    return &made;
}

void TransformCache::EndFrame() {
    // An ask from frame 7 survives the end of frame 8, and goes at the end of 9.
    std::erase_if(asked_, [this](const auto& a) { return a.second + 1 < frame_; });
    std::erase_if(shown_, [this](const auto& a) { return a.second.last + 1 < frame_; });
    if (bytes_ <= budget_ && frame_ % kAgeCheckFrames != 0) {  // the age check can wait; the budget cannot
        ++frame_;
        return;
    }
    // In frame 300, poses last drawn before 180 go. The test for early frames keeps the unsigned
    // subtraction from wrapping round. With `frame_ + 1` even poses drawn in this frame may go if
    // the budget demands it.
    Drop(budget_, frame_ > kUnusedFrames ? frame_ - kUnusedFrames : 0, frame_ + 1);
    ++frame_;
}

// Oldest first, drops poses last drawn before frame `usedSince`, and then more while they take
// more than `bytes`; a pose drawn in frame `keptFrom` or later stays.
void TransformCache::Drop(size_t bytes, unsigned long long usedSince, unsigned long long keptFrom) {
    // The two maps have different iterator types, so each candidate carries its own way to erase
    // itself. Erasing one map node leaves the iterators held by the others valid.
    struct Candidate {
        Made* made;
        std::function<void()> erase;
    };
    std::vector<Candidate> byAge;
    for (auto it = made_.begin(); it != made_.end(); ++it)
        if (it->second.lastUsed < keptFrom) byAge.push_back({&it->second, [this, it] { made_.erase(it); }});
    for (auto it = loose_.begin(); it != loose_.end(); ++it)
        if (it->second.lastUsed < keptFrom) byAge.push_back({&it->second, [this, it] { loose_.erase(it); }});
    std::stable_sort(byAge.begin(), byAge.end(), [](const Candidate& a, const Candidate& b) { return a.made->lastUsed < b.made->lastUsed; });
    for (const Candidate& c : byAge) {
        // Sorted by age, so once one pose is recent enough and the bytes fit, the rest are recent
        // enough too.
        if (bytes_ <= bytes && c.made->lastUsed >= usedSince) break;
        // Size and texture are read before the erase, which leaves `made` dangling.
        bytes_ -= static_cast<size_t>(c.made->width) * c.made->height * 4;
        SDL_DestroyTexture(c.made->texture);
        c.erase();
    }
}

// The pointer is only compared. A later texture could get the same address, and would then be
// given the old sprite's poses if they were still here.
void TransformCache::Forget(SDL_Texture* source) {
    std::erase_if(made_, [this, source](const auto& m) {
        if (m.first.source != source) return false;
        bytes_ -= static_cast<size_t>(m.second.width) * m.second.height * 4;
        SDL_DestroyTexture(m.second.texture);
        return true;
    });
    std::erase_if(asked_, [source](const auto& a) { return a.first.source == source; });
}

void TransformCache::KeepLooseOnly(const std::vector<std::string>& needed) {
    std::erase_if(loose_, [this, &needed](const auto& l) {
        // Only the name is compared, so a needed sprite keeps its loose poses in all sizes.
        if (std::find(needed.begin(), needed.end(), std::get<0>(l.first)) != needed.end()) return false;
        bytes_ -= static_cast<size_t>(l.second.width) * l.second.height * 4;
        SDL_DestroyTexture(l.second.texture);
        return true;
    });
}

// Also run by the destructor. SDL frees a renderer's textures along with it, so the cache must be
// cleared while its renderer still exists.
void TransformCache::Clear() {
    for (auto& [pose, made] : made_) SDL_DestroyTexture(made.texture);
    for (auto& [key, made] : loose_) SDL_DestroyTexture(made.texture);
    made_.clear();
    loose_.clear();
    shown_.clear();
    asked_.clear();
    bytes_ = 0;
}

}  // namespace engine::sdl
