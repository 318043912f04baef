/*
 * Keeps one Slot per distinct picture and moves it through kWaiting, kPainting, kPainted and
 * kTaken; Release sends it back to kWaiting. Painter threads only produce pixels, while textures
 * are created and destroyed on the thread that calls the public methods. Reset builds the slots
 * and starts the painters, Find and AdoptPainted turn pictures into textures through Ready, and
 * EndFrame, LetGo and KeepOnly give them up. The atomic state decides who owns a slot's picture,
 * so it must be changed in the order shown.
 */
#include "platform/sdl/texture_store.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/assets/art_names.h"
#include "platform/log.h"
#include "platform/sdl/background_thread.h"
#include "platform/ui.h"

namespace engine::sdl {
namespace {

// The pitch of width * 4 means rows are tightly packed 32-bit pixels. Returns null when the
// texture cannot be created.
SDL_Texture* Upload(SDL_Renderer* renderer, const art::Picture& p) {
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, p.width, p.height);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, p.pixels.data(), p.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// What the splash, the data check and the title show is painted ahead, so that on a single core
// the background threads have it ready by the time it shows; everything else when first drawn
// (a sprite costs a few milliseconds at most), so that only what is shown is ever held.
constexpr const char* kPaintFirst[] = {engine::art::kSplashLogo, engine::art::kBackdrop[0], engine::art::kTitleLogo, engine::art::kButton,
                                       engine::art::kButtonSecondary, engine::art::kBannerAd};

// The position in kPaintFirst is the painting priority; -1 means the sprite is left until it is
// needed.
int PaintRank(const std::string& name) {
    for (size_t i = 0; i < std::size(kPaintFirst); ++i)
        if (name == kPaintFirst[i]) return static_cast<int>(i);
    return -1;
}

size_t Bytes(const SpriteTexture& t) { return static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4; }

// Alpha is the top byte of a pixel, so a single value below 0xff makes the picture non-opaque.
bool Opaque(const art::Picture& p) {
    return std::all_of(p.pixels.begin(), p.pixels.end(), [](uint32_t px) { return (px >> 24) == 0xff; });
}

}  // namespace

// The 16 pixels fill a 4 by 4 texture that lives outside the slots, so Reset leaves it valid.
TextureStore::TextureStore(SDL_Renderer* renderer) : renderer_(renderer) {
    art::Picture white;
    white.width = white.height = 4;
    white.pixels.assign(16, 0xffffffffu);
    white_ = sdl::Upload(renderer_, white);
    if (white_) SDL_SetTextureScaleMode(white_, SDL_ScaleModeNearest);
}

TextureStore::~TextureStore() {
    // Threads must be joined first, as they still read the slots and the order list.
    StopPainters();
    for (auto& s : slots_)
        if (s->texture.texture) SDL_DestroyTexture(s->texture.texture);
    if (white_) SDL_DestroyTexture(white_);
}

void TextureStore::Release(size_t index) {
    Slot& slot = *slots_[index];
    if (!slot.texture.texture) return;
    // The listener has to hear of the texture while the pointer is still valid.
    if (onRelease_) onRelease_(slot.texture.texture);
    SDL_DestroyTexture(slot.texture.texture);
    // Must come before the texture record is cleared, because the size is computed from its width
    // and height.
    resident_ -= Bytes(slot.texture);
    slot.texture = {};
    // Several names can share this slot, and their views hold copies of the pointer; those are
    // nulled while each name keeps its own entry.
    for (auto& [name, named] : byName_)
        if (named.slot == index) named.view = SpriteTexture{nullptr, 0, 0, false, named.view.entry};
    slot.state.store(kWaiting, std::memory_order_release);
}

void TextureStore::EndFrame() {
    if (++frame_ % 60 != 0) return;
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = *slots_[i];
        // A picture last drawn in frame 60 survives the sweep at 660, since 660 is not below 660,
        // and goes at 720.
        if (slot.texture.texture && slot.lastDrawn + kUnusedFrames < frame_ && slot.state.load(std::memory_order_acquire) == kTaken)
            Release(i);
    }
}

double TextureStore::DensityFor(int screenWidth, int screenHeight) {
    const double canvas = std::min(screenWidth / static_cast<double>(Canvas::kReferenceWidth),
                                   screenHeight / static_cast<double>(Canvas::kReferenceHeight));
    // The world shows 16 units over the height; its art is drawn at 120 pixels per unit.
    const double world = (screenHeight / 16.0) / 120.0;
    const double wanted = std::max(canvas, world);
    // Rounds up to quarter steps so that small resizes often give the same density. If the world
    // scale is the larger, a height of 1080 gives 67.5 / 120 = 0.5625, then ceil(2.25) / 4 = 0.75.
    return std::clamp(std::ceil(wanted * 4.0) / 4.0, 0.25, 2.0);
}

// The flag is checked between pictures, so joining waits for any picture in progress. It is
// cleared afterwards so the next painters can run.
void TextureStore::StopPainters() {
    stop_ = true;
    for (auto& t : painters_) t.join();
    painters_.clear();
    stop_ = false;
}

void TextureStore::Reset(double density, unsigned painters) {
    StopPainters();
    // Goes through Release rather than just clearing the slots, so that the listener is told and
    // the byte count falls.
    for (size_t i = 0; i < slots_.size(); ++i) Release(i);
    slots_.clear();
    byName_.clear();
    density_ = density;
    ++generation_;
    next_ = 0;
    adoptFrom_ = 0;

    std::map<assets::PaintKey, size_t> slotOf;
    for (const auto& entry : assets::SpriteCatalogue()) {
        // Entries with equal paint keys share one slot, whose entry is the first one met; the
        // others only add a name pointing to it.
        auto [it, added] = slotOf.try_emplace(assets::PaintKeyOf(entry), slots_.size());
        if (added) {
            // Held by pointer because a Slot contains an atomic and cannot be moved when the
            // vector grows.
            slots_.push_back(std::make_unique<Slot>());
            slots_.back()->entry = &entry;
        }
        byName_[entry.name] = {it->second, SpriteTexture{nullptr, 0, 0, false, &entry}};
    }
    order_.clear();
    lettered_.clear();
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (PaintRank(slots_[i]->entry->name) >= 0) order_.push_back(i);
        if (assets::LetteringVaries(*slots_[i]->entry)) lettered_.push_back(i);
    }
    language_ = CurrentLanguage();
    std::stable_sort(order_.begin(), order_.end(),
                     [this](size_t a, size_t b) { return PaintRank(slots_[a]->entry->name) < PaintRank(slots_[b]->entry->name); });
    // Started last: the painters read the slots, order and density without a lock, so these must
    // not change until StopPainters. At least one thread runs even when zero are asked for.
    for (unsigned i = 0; i < std::max(1u, painters); ++i) painters_.emplace_back([this] { Paint(); });
}

void TextureStore::Paint() {
    YieldToTheGame();
    // The atomic increment hands each index to a single painter.
    for (size_t i = next_++; i < order_.size() && !stop_; i = next_++) {
        Slot& slot = *slots_[order_[i]];
        int state = kWaiting;
        if (!slot.state.compare_exchange_strong(state, kPainting)) continue;  // the main thread needed it first
        slot.language = CurrentLanguage();
        slot.picture = art::Paint(*slot.entry, density_, slot.language);
        state = kPainting;
        // The main thread may have stopped waiting for us and painted it itself.
        if (!slot.state.compare_exchange_strong(state, kPainted, std::memory_order_release)) slot.picture = {};
    }
}

void TextureStore::Upload(Slot& slot, const art::Picture& p) {
    SDL_Texture* t = sdl::Upload(renderer_, p);
    if (!t) LogWarning("texture for " + slot.entry->name + " failed: " + SDL_GetError());
    slot.texture = {t, p.width, p.height, Opaque(p), slot.entry};
    // Starts the unused count at upload, so a picture adopted ahead of its first draw is not swept
    // at once.
    slot.lastDrawn = frame_;
    if (t) resident_ += Bytes(slot.texture);
}

// Returns null if the upload failed; the slot is then still kTaken, so later calls do not paint it
// again each frame.
const SpriteTexture* TextureStore::Ready(Slot& slot) {
    int state = slot.state.load(std::memory_order_acquire);
    while (state != kTaken) {
        if (state == kPainted) {
            // Relaxed is enough here, as the painter no longer touches a slot once it is kPainted.
            slot.state.store(kTaken, std::memory_order_relaxed);
            if (slot.language == CurrentLanguage()) {
                Upload(slot, slot.picture);
            } else {  // painted just before the player switched
                slot.language = CurrentLanguage();
                Upload(slot, art::Paint(*slot.entry, density_, slot.language));
            }
            slot.picture = {};
            break;
        }
        // Not painted yet, or a background thread is on it: at idle priority it may not run for
        // a while, so the frame does not wait for it and paints its own.
        if (slot.state.compare_exchange_weak(state, kTaken, std::memory_order_acquire)) {
            slot.language = CurrentLanguage();
            Upload(slot, art::Paint(*slot.entry, density_, slot.language));
            break;
        }
    }
    return slot.texture.texture ? &slot.texture : nullptr;
}

void TextureStore::FollowLanguage() {
    language_ = CurrentLanguage();
    for (size_t i : lettered_) {
        Slot& slot = *slots_[i];
        // Slots not yet taken can be skipped, because Ready compares the language itself before
        // using a painted picture.
        if (slot.state.load(std::memory_order_acquire) != kTaken || slot.language == language_) continue;
        if (slot.texture.texture)
            Release(i);
        else
            slot.state.store(kWaiting, std::memory_order_release);  // its upload failed: try again
    }
}

const SpriteTexture* TextureStore::Find(std::string_view name) {
    // Comes before the lookup's view is used, since following the language may release that very
    // texture.
    if (CurrentLanguage() != language_) FollowLanguage();
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    Named& named = it->second;
    slots_[named.slot]->lastDrawn = frame_;
    if (!named.view.texture) {
        const SpriteTexture* t = Ready(*slots_[named.slot]);
        if (!t) return nullptr;
        const assets::SpriteEntry* own = named.view.entry;
        // The view is filled on a name's first use after a release, copying the shared texture but
        // restoring the name's own entry.
        named.view = *t;
        named.view.entry = own;
    }
    return &named.view;
}

const assets::SpriteEntry* TextureStore::EntryOf(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.view.entry;
}

void TextureStore::LetGo(std::string_view name) {
    auto it = byName_.find(name);
    // Releases the picture for every name that shares the slot. One not yet taken is left to the
    // painters.
    if (it != byName_.end() && slots_[it->second.slot]->state.load(std::memory_order_acquire) == kTaken) Release(it->second.slot);
}

void TextureStore::KeepOnly(const std::vector<std::string>& needed) {
    std::vector<bool> kept(slots_.size(), false);
    // Marks slots rather than names, so a picture shared with a needed name stays; unknown names
    // are ignored.
    for (const std::string& name : needed)
        if (auto it = byName_.find(name); it != byName_.end()) kept[it->second.slot] = true;
    for (size_t i = 0; i < slots_.size(); ++i)
        if (!kept[i] && slots_[i]->state.load(std::memory_order_acquire) == kTaken) Release(i);
}

void TextureStore::AdoptPainted(int limit) {
    // Resumes where the last call stopped, and only uploads count against the limit. With limit 1
    // and states taken, painted, painted, it skips the first, uploads the second and leaves the
    // position at 2.
    for (; adoptFrom_ < order_.size() && limit > 0; ++adoptFrom_) {
        Slot& slot = *slots_[order_[adoptFrom_]];
        const int state = slot.state.load(std::memory_order_acquire);
        if (state == kTaken) continue;
        if (state != kPainted) return;  // painters work in order: the rest are not done either
        Ready(slot);
        --limit;
    }
}

void TextureStore::PaintEverything() {
    for (auto& slot : slots_) Ready(*slot);
    // Nothing is left to adopt, so adoptedAll becomes true.
    adoptFrom_ = order_.size();
}

// Counts slots, so names sharing a picture count once, and pictures painted but not yet adopted
// are left out.
size_t TextureStore::uploadedCount() const {
    return static_cast<size_t>(std::count_if(slots_.begin(), slots_.end(), [](const auto& s) {
        return s->state.load(std::memory_order_acquire) == kTaken;
    }));
}

}  // namespace engine::sdl
