#pragma once
// The painted sprites as textures, looked up by sprite name. Nothing is painted before the first
// frame: a sprite is painted when it is first drawn, and background threads paint what the
// first screens show meanwhile, at idle priority. Only what is drawn stays: a picture not drawn
// for a while (a backdrop of another stage, an effect long over), or not drawn by a new screen,
// is let go and painted again when it is next drawn. Painted again at a higher density when the window grows, so the art
// stays crisp at any size. Pictures with lettering are painted again when the player switches
// language.
#include <SDL.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/assets/catalogue.h"
#include "platform/sdl/art/painter.h"
#include "platform/text.h"

namespace engine::sdl {

struct SpriteTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // texture pixels
    bool opaque = false;        // every pixel fully covers what is behind it
    const assets::SpriteEntry* entry = nullptr;
};

class TextureStore {
public:
    explicit TextureStore(SDL_Renderer* renderer);
    ~TextureStore();
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    // Forgets every texture and starts painting again at `density` texture pixels per nominal
    // pixel, with `painters` background threads.
    void Reset(double density, unsigned painters);
    double density() const { return density_; }
    // Changes with every Reset: textures handed out before are gone.
    unsigned generation() const { return generation_; }

    // The sprite's texture, painted now if no background thread has done it yet; null for a
    // name the catalogue does not know.
    const SpriteTexture* Find(std::string_view name);
    // The catalogue entry of a sprite name, without painting it; null for an unknown name.
    const assets::SpriteEntry* EntryOf(std::string_view name) const;
    // Lets go of a sprite's picture now (what is drawn of it stands on its own); it is painted
    // again if it is drawn again.
    void LetGo(std::string_view name);
    // Lets go now of every picture that none of `needed` names (the screen has changed: the last
    // one's pictures go before the new one's are painted, not ten seconds later).
    void KeepOnly(const std::vector<std::string>& needed);
    // Uploads up to `limit` pictures the background threads have finished (main thread).
    void AdoptPainted(int limit);
    // Paints and uploads everything still missing (for tests and benchmarks).
    void PaintEverything();
    size_t uploadedCount() const;
    size_t paintedAheadCount() const { return order_.size(); }
    // Once every picture painted ahead has been taken into a texture.
    bool adoptedAll() const { return adoptFrom_ >= order_.size(); }
    // Bytes of the textures held now.
    size_t residentBytes() const { return resident_; }
    // Call once per drawn frame: lets go of the pictures not drawn for `kUnusedFrames`.
    void EndFrame();
    // Told of each texture let go, before it is destroyed (poses made from it go with it).
    void OnRelease(std::function<void(SDL_Texture*)> f) { onRelease_ = std::move(f); }

    static constexpr unsigned long long kUnusedFrames = 600;  // ten seconds of drawn frames
    SDL_Texture* white() const { return white_; }

    // The density that keeps sprites crisp on a screen of this many pixels.
    static double DensityFor(int screenWidth, int screenHeight);

private:
    enum State : int { kWaiting, kPainting, kPainted, kTaken };
    struct Slot {
        const assets::SpriteEntry* entry = nullptr;
        std::atomic<int> state{kWaiting};
        art::Picture picture;  // written by the painter that claimed the slot, read once it is kPainted
        Language language = Language::Japanese;  // of the picture's lettering, written with it
        SpriteTexture texture;
        unsigned long long lastDrawn = 0;
    };

    void StopPainters();
    void Paint();
    const SpriteTexture* Ready(Slot& slot);
    void Upload(Slot& slot, const art::Picture& picture);
    void Release(size_t slot);
    // Lets go of the lettered pictures once the player's language is not the one they show.
    void FollowLanguage();

    struct Named {
        size_t slot;
        SpriteTexture view;  // the slot's texture with this name's own entry
    };

    SDL_Renderer* renderer_;
    double density_ = 0;
    unsigned generation_ = 0;
    std::vector<std::unique_ptr<Slot>> slots_;  // one per distinct picture
    std::vector<size_t> order_;                 // the slots painted ahead, in the order the painters take them
    std::vector<size_t> lettered_;              // the slots whose lettering differs between languages
    Language language_ = Language::Japanese;    // the one the lettered textures show
    std::map<std::string, Named, std::less<>> byName_;
    std::atomic<size_t> next_{0};
    std::atomic<bool> stop_{false};
    std::vector<std::thread> painters_;
    size_t adoptFrom_ = 0;
    SDL_Texture* white_ = nullptr;
    unsigned long long frame_ = 1;
    size_t resident_ = 0;
    std::function<void(SDL_Texture*)> onRelease_;
};

}  // namespace engine::sdl
