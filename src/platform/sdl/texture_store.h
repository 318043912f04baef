#pragma once
// The painted sprites as GPU textures, looked up by sprite name. Painted again at a higher
// density when the window grows, so the art stays crisp at any size.
#include <SDL.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/catalogue.h"

namespace engine::sdl {

struct SpriteTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // texture pixels
    const assets::SpriteEntry* entry = nullptr;
};

class TextureStore {
public:
    explicit TextureStore(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextureStore();
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    // Paints every catalogue sprite at `density` texture pixels per nominal pixel and uploads it.
    void Build(double density, unsigned threads);
    double density() const { return density_; }
    const SpriteTexture* Find(std::string_view name) const;
    SDL_Texture* white() const { return white_; }

    // The density that keeps sprites crisp on a screen of this many pixels.
    static double DensityFor(int screenWidth, int screenHeight);

private:
    void Release();
    SDL_Renderer* renderer_;
    double density_ = 0;
    std::vector<SDL_Texture*> owned_;
    std::map<std::string, SpriteTexture, std::less<>> byName_;
    SDL_Texture* white_ = nullptr;
};

}  // namespace engine::sdl
