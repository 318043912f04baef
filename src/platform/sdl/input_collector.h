#pragma once
// Turns SDL events into the engine's per-frame input: mouse and the first finger as the primary
// pointer (screen pixels, origin at the lower left), keys, game-controller buttons and focus.
// Every press counts: presses and releases that fall between two frames are shown one after the
// other, a frame down and a frame up each, on the frames that follow.
#include <SDL.h>

#include <vector>

#include "platform/input.h"

namespace engine::sdl {

class InputCollector {
public:
    InputCollector() = default;
    ~InputCollector();
    InputCollector(const InputCollector&) = delete;
    InputCollector& operator=(const InputCollector&) = delete;

    // windowSize: the window in points; pixelSize: its drawable pixels (high-DPI screens differ).
    void Handle(const SDL_Event& event, SDL_Point windowSize, SDL_Point pixelSize);
    // What the next step sees; applies releases that were held back for it.
    InputFrame NextFrame();
    // Keys that type into a focused text field do not reach the game.
    void SetTyping(bool typing) { typing_ = typing; }
    SDL_GameController* firstController() const { return controllers_.empty() ? nullptr : controllers_.front(); }

private:
    struct Latch {
        static constexpr int kMaxQueued = 8;  // presses waiting for their frames
        bool held = false;   // as the device has it now
        bool shown = false;  // as the last frame showed it
        int queued = 0;      // presses no frame has shown yet
        void Press();
        void Release();
        bool Frame();  // the state this frame shows
    };
    void SetPointer(float xPoints, float yPoints, SDL_Point windowSize, SDL_Point pixelSize);
    void OnKey(SDL_Keycode key, bool down);
    void OnPad(Uint8 button, bool down);
    void OnAxis(Uint8 axis, Sint16 value);

    Latch pointer_;
    Vec2 position_{};
    bool fingerActive_ = false;
    SDL_FingerID finger_ = 0;
    Latch keys_[static_cast<size_t>(Key::Count)];
    Latch pad_[static_cast<size_t>(PadButton::Count)];
    bool focused_ = true;
    bool typing_ = false;
    std::vector<SDL_GameController*> controllers_;
};

}  // namespace engine::sdl
