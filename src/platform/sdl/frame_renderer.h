#pragma once
// Draws one frame of the engine's scenes: the camera's viewport with its backdrop canvases and
// world sprites, then the interface canvases over the whole window.
//
// Canvases with a negative sorting order are backdrops: they draw behind the world, inside the
// camera's viewport. The others draw on top of everything, over the whole screen.
#include <SDL.h>

#include <memory>

namespace engine {
class GameObject;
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

    SDL_Renderer* renderer_;
    TextureStore& textures_;
    TextRenderer& text_;
    std::unique_ptr<TransformCache> transforms_;  // only where the renderer is software
    unsigned texturesSeen_ = 0;
};

}  // namespace engine::sdl
