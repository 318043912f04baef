#pragma once
// Draws one frame of the engine's scenes: the camera's viewport with its backdrop canvases and
// world sprites, then the interface canvases over the whole window.
//
// Canvases with a negative sorting order are backdrops: they draw behind the world, inside the
// camera's viewport. The others draw on top of everything, over the whole screen.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Scene;
}

namespace engine::sdl {

class TextureStore;
class TextRenderer;
class TransformCache;

class FrameRenderer {
public:
    FrameRenderer(SDL_Renderer* renderer, TextureStore& textures, TextRenderer& text);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Draws into the current render target, which is Screen::width() x Screen::height().
    void Draw();

private:
    void DrawWorld();
    void DrawCanvasObject(GameObject& object);
    // On a new screen, what the last one drew and this one does not is let go before this one's
    // pictures are painted, so that the two screens are never held at once.
    void FollowScreen();
    std::vector<std::string> SpritesOnScreen() const;

    SDL_Renderer* renderer_;
    TextureStore& textures_;
    TextRenderer& text_;
    std::unique_ptr<TransformCache> transforms_;  // only where the renderer is software
    unsigned texturesSeen_ = 0;
    const Scene* scene_ = nullptr;
    std::string sceneName_;
    SDL_Rect bounds_{};  // where this part of the frame draws: a picture wholly outside is skipped
};

}  // namespace engine::sdl
