// SDL events become the engine's frame input: positions from the lower left in drawable
// pixels, quick taps kept, the first finger as the pointer, typing kept from the game.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input.h"
#include "platform/sdl/input_collector.h"

using engine::InputFrame;
using engine::Key;
using engine::sdl::InputCollector;

namespace {

constexpr SDL_Point kWindow{540, 960};  // points
constexpr SDL_Point kPixels{1080, 1920};  // a high-DPI screen: two pixels per point

SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = 0;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = 0;
    }
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    return e;
}

}  // namespace

TEST(InputCollector, MousePositionsAreDrawablePixelsFromTheLowerLeft) {
    InputCollector in;
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 900), kWindow, kPixels);
    const InputFrame f = in.NextFrame();
    EXPECT_TRUE(f.pointerDown);
    EXPECT_FLOAT_EQ(f.pointer.x, 200);
    EXPECT_FLOAT_EQ(f.pointer.y, 120);  // 60 points above the bottom edge
}

TEST(InputCollector, APressAndReleaseBetweenTwoFramesStillShowsOnePressedFrame) {
    InputCollector in;
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), kWindow, kPixels);
    in.Handle(Mouse(SDL_MOUSEBUTTONUP, 10, 10), kWindow, kPixels);
    EXPECT_TRUE(in.NextFrame().pointerDown);
    EXPECT_FALSE(in.NextFrame().pointerDown);
    // A release after a frame has seen the press takes effect at once.
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), kWindow, kPixels);
    EXPECT_TRUE(in.NextFrame().pointerDown);
    in.Handle(Mouse(SDL_MOUSEBUTTONUP, 10, 10), kWindow, kPixels);
    EXPECT_FALSE(in.NextFrame().pointerDown);
}

TEST(InputCollector, TheFirstFingerIsThePointerAndOthersAreIgnored) {
    InputCollector in;
    in.Handle(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), kWindow, kPixels);
    in.Handle(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), kWindow, kPixels);
    in.Handle(Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f), kWindow, kPixels);
    InputFrame f = in.NextFrame();
    EXPECT_TRUE(f.pointerDown);
    EXPECT_FLOAT_EQ(f.pointer.x, 540);
    EXPECT_FLOAT_EQ(f.pointer.y, 1440);
    in.Handle(Finger(SDL_FINGERUP, 8, 0.1f, 0.1f), kWindow, kPixels);
    EXPECT_TRUE(in.NextFrame().pointerDown);  // the second finger lifting changes nothing
    // While a finger is down, mouse events (some systems echo touches as mouse) are ignored.
    in.Handle(Mouse(SDL_MOUSEBUTTONUP, 0, 0), kWindow, kPixels);
    f = in.NextFrame();
    EXPECT_TRUE(f.pointerDown);
    EXPECT_FLOAT_EQ(f.pointer.x, 540);
    in.Handle(Finger(SDL_FINGERUP, 7, 0.5f, 0.25f), kWindow, kPixels);
    EXPECT_FALSE(in.NextFrame().pointerDown);
}

TEST(InputCollector, KeysReachTheGameUnlessTheyTypeIntoAField) {
    InputCollector in;
    in.Handle(KeyEvent(SDL_KEYDOWN, SDLK_p), kWindow, kPixels);
    in.Handle(KeyEvent(SDL_KEYDOWN, SDLK_LEFT), kWindow, kPixels);
    InputFrame f = in.NextFrame();
    EXPECT_TRUE(f.keys[static_cast<size_t>(Key::P)]);
    EXPECT_TRUE(f.keys[static_cast<size_t>(Key::Left)]);
    in.Handle(KeyEvent(SDL_KEYUP, SDLK_p), kWindow, kPixels);
    in.Handle(KeyEvent(SDL_KEYUP, SDLK_LEFT), kWindow, kPixels);
    in.NextFrame();

    in.SetTyping(true);
    in.Handle(KeyEvent(SDL_KEYDOWN, SDLK_p), kWindow, kPixels);
    in.Handle(KeyEvent(SDL_KEYDOWN, SDLK_RETURN), kWindow, kPixels);
    f = in.NextFrame();
    EXPECT_FALSE(f.keys[static_cast<size_t>(Key::P)]) << "a typed letter paused the game";
    EXPECT_TRUE(f.keys[static_cast<size_t>(Key::Enter)]);
}

TEST(InputCollector, LosingFocusIsPartOfTheFrame) {
    InputCollector in;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    in.Handle(e, kWindow, kPixels);
    EXPECT_FALSE(in.NextFrame().focused);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    in.Handle(e, kWindow, kPixels);
    EXPECT_TRUE(in.NextFrame().focused);
}

TEST(InputCollector, EveryPressBetweenTwoFramesReachesTheGameAsItsOwnPress) {
    // Presses shorter than a frame, as a quick player makes them: the game counts presses by the
    // frames on which a key goes down, so each one needs a frame down after a frame up.
    const Key left = Key::Left;
    auto risingEdges = [&](InputCollector& in, int frames, auto shown) {
        int edges = 0;
        bool before = false;
        for (int i = 0; i < frames; ++i) {
            const bool now = shown(in.NextFrame());
            edges += now && !before ? 1 : 0;
            before = now;
        }
        return std::pair{edges, before};
    };
    const struct {
        const char* name;
        int presses;
        bool heldAfter;  // the last press is still held when the frames come
    } cases[] = {{"one tap", 1, false}, {"three taps", 3, false}, {"two taps and a hold", 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputCollector keys, mouse;
        for (int i = 0; i < c.presses; ++i) {
            keys.Handle(KeyEvent(SDL_KEYDOWN, SDLK_LEFT), kWindow, kPixels);
            mouse.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), kWindow, kPixels);
            if (i + 1 < c.presses || !c.heldAfter) {
                keys.Handle(KeyEvent(SDL_KEYUP, SDLK_LEFT), kWindow, kPixels);
                mouse.Handle(Mouse(SDL_MOUSEBUTTONUP, 10, 10), kWindow, kPixels);
            }
        }
        const auto [keyPresses, keyHeld] = risingEdges(keys, 12, [&](const InputFrame& f) { return f.keys[static_cast<size_t>(left)]; });
        EXPECT_EQ(keyPresses, c.presses);
        EXPECT_EQ(keyHeld, c.heldAfter);
        const auto [taps, pointerHeld] = risingEdges(mouse, 12, [](const InputFrame& f) { return f.pointerDown; });
        EXPECT_EQ(taps, c.presses);
        EXPECT_EQ(pointerHeld, c.heldAfter);
    }
}
