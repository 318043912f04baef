#pragma once
// Scaled and turned copies of sprites for SDL's software renderer. There every such copy costs a
// temporary surface, a stretch and a rotation; the same few poses of a sprite come back frame
// after frame (a walking poin sways through a dozen angles), so each pose is made once and then
// copied pixel for pixel. Poses not drawn for two seconds are dropped (the sway comes round
// well within that), and the whole stays in budget.
#include <SDL.h>

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace engine::sdl {

struct SpriteTexture;

class TransformCache {
public:
    struct Pose {
        SDL_Texture* source = nullptr;
        int width = 0, height = 0;  // the scaled sprite, before turning
        int degrees = 0;            // counter-clockwise on screen, 0 to 359
        bool flipX = false, flipY = false;
        auto operator<=>(const Pose&) const = default;
    };
    struct Made {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;  // the turned sprite's bounding box
        unsigned long long lastUsed = 0;
        bool opaque = false;  // an upright pose of a sprite without holes
        int top = 0;          // a loose pose may keep only some rows of itself, from this one
    };

    TransformCache(SDL_Renderer* renderer, size_t byteBudget) : renderer_(renderer), budget_(byteBudget) {}
    ~TransformCache() { Clear(); }
    TransformCache(const TransformCache&) = delete;
    TransformCache& operator=(const TransformCache&) = delete;

    // The pose of `sprite`, made now if it is small or was also asked for in the frame before
    // (a large sprite whose pose changes every frame would only be made to be thrown away);
    // null when it is not made.
    const Made* Get(const SpriteTexture& sprite, const Pose& pose);
    // A large upright pose can stand on its own: kept by the sprite's name and size, drawn
    // without its source, so the source picture can be let go (a backdrop is only ever drawn
    // stretched). Loosen moves a made pose there and says whether there was one.
    bool Loosen(const Pose& pose, std::string name);
    const Made* Loose(std::string_view name, int width, int height);
    // A loose pose that shows only rows [from, to) of itself (a backdrop waiting above the view
    // shows its lowest rows) keeps only those once they have stayed the same for a second; it is
    // made whole again if more of it shows. Null when the pose does not hold those rows.
    const Made* LooseRows(std::string_view name, int width, int height, int from, int to);
    // Call once per drawn frame.
    void EndFrame();
    // Forgets every pose (the sprite textures they were made from are gone).
    void Clear();
    // Forgets the poses made from one sprite texture, which is going (loose ones stay).
    void Forget(SDL_Texture* source);
    // Forgets the loose poses of every sprite but the `needed` ones (the screen has changed).
    void KeepLooseOnly(const std::vector<std::string>& needed);
    size_t bytes() const { return bytes_; }
    size_t size() const { return made_.size() + loose_.size(); }

private:
    bool Make(const SpriteTexture& sprite, const Pose& pose, Made& out);
    void Drop(size_t bytes, unsigned long long usedSince, unsigned long long keptFrom);

    SDL_Renderer* renderer_;
    size_t budget_;
    size_t bytes_ = 0;
    unsigned long long frame_ = 1;
    std::map<Pose, Made> made_;
    std::map<Pose, unsigned long long> asked_;  // large poses seen once, and when
    using LooseKey = std::tuple<std::string, int, int>;
    std::map<LooseKey, Made, std::less<>> loose_;
    struct Shown {
        int from = 0, to = 0;
        unsigned long long since = 0, last = 0;
    };
    std::map<LooseKey, Shown, std::less<>> shown_;  // the rows each loose pose showed, since when
};

}  // namespace engine::sdl
