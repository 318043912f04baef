// F11 in a window with no window manager to help (as under a bare X server): the game fills the
// screen, lays itself out for it, and a second F11 gives back the window it had.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/internal/camera.h"
#include "platform/internal/engine.h"
#include "platform/sdl/showcase_scene.h"
#include "platform/sdl/window_backend.h"
#include "shell/camera_controller.h"
#include "window/showcase_checks.h"

namespace fs = std::filesystem;
using namespace showcase_checks;

namespace {

struct Seen {
    int screenW = 0, screenH = 0;  // the engine's screen
    int windowW = 0, windowH = 0;  // the window, in points
};
Seen g_before, g_full, g_back;
SDL_Rect g_display{};

void PressF11() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
}

Seen Look() {
    Seen s;
    s.screenW = engine::Screen::width();
    s.screenH = engine::Screen::height();
    if (SDL_Window* w = SDL_GetMouseFocus() ? SDL_GetMouseFocus() : SDL_GetKeyboardFocus()) SDL_GetWindowSize(w, &s.windowW, &s.windowH);
    return s;
}

// Presses F11 at frame 5 and 40, and looks at what the game lays itself out for in between.
class Presser : public engine::Component {
public:
    void Update() override {
        const long long f = engine::Time::frameCount();
        if (f == 4) {
            g_before = Look();
            SDL_GetDisplayBounds(0, &g_display);
        }
        if (f == 5 || f == 40) PressF11();
        if (f == 35) g_full = Look();
        if (f == 70) g_back = Look();
    }
};

}  // namespace

TEST(FullscreenToggle, F11FillsTheScreenAndASecondF11GivesTheWindowBack) {
    engine::Runtime::Shutdown();
    engine::Camera::main().Reset();
    const fs::path full = ShotDir() / "f11_fullscreen.png";
    const fs::path back = ShotDir() / "f11_back.png";
    engine::sdl::WindowOptions o;
    o.screenshots = {{34, full.string()}, {69, back.string()}};
    o.maxFrames = 72;
    o.unpaced = true;
    ASSERT_EQ(engine::sdl::RunWindow(o,
                                     [] {
                                         engine::sdl::RegisterShowcaseScene([](engine::Scene& scene) {
                                             auto* camera = engine::GameObject::Create("Main Camera", &scene);
                                             camera->AddComponent<bolubo::CameraController>();
                                             camera->AddComponent<bolubo::CameraFitOnStart>();
                                             camera->AddComponent<Presser>();
                                         });
                                         engine::Runtime::Boot(engine::sdl::kShowcaseScene);
                                     }),
              0);
    engine::Runtime::Shutdown();
    engine::Camera::main().Reset();
    engine::SetScreenSize(1080, 1920);

    ASSERT_GT(g_display.w, 0);
    EXPECT_EQ(g_before.screenW, 540);
    EXPECT_EQ(g_before.screenH, 960);
    // Full screen: the game is laid out for the whole display, and its picture is that size.
    EXPECT_EQ(g_full.screenW, g_display.w);
    EXPECT_EQ(g_full.screenH, g_display.h);
    const Picture f = Load(full);
    EXPECT_EQ(f.width, g_display.w);
    EXPECT_EQ(f.height, g_display.h);
    // Back in a window of the size it had.
    EXPECT_EQ(g_back.screenW, 540);
    EXPECT_EQ(g_back.screenH, 960);
    EXPECT_EQ(g_back.windowW, 540);
    EXPECT_EQ(g_back.windowH, 960);
    const Picture b = Load(back);
    EXPECT_EQ(b.width, 540);
    EXPECT_EQ(b.height, 960);
}
