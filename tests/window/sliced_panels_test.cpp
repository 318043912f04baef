// Sliced panels and buttons are drawn in nine pieces; at any window size the pieces must meet
// without a line of the background showing between them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/assets/art_names.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/internal/camera.h"
#include "platform/internal/engine.h"
#include "platform/sdl/window_backend.h"
#include "shell/shell_ui.h"
#include "window/showcase_checks.h"

namespace fs = std::filesystem;
using namespace showcase_checks;

namespace {

// Canvas units: one panel and one button, large, in the middle of the screen.
constexpr float kPanelW = 900, kPanelH = 1100, kButtonW = 800, kButtonH = 240;

void BuildPanels(engine::Scene& scene) {
    engine::Camera::main().background = {1, 0, 1, 1};  // a seam shows as magenta
    engine::GameObject* canvas = bolubo::shell_ui::MakeCanvas(scene, "Canvas");
    bolubo::shell_ui::MakeImage(*canvas, "Panel", engine::art::kDialog, {{0, 250}, {kPanelW, kPanelH}});
    bolubo::shell_ui::MakeImage(*canvas, "Button", engine::art::kButton, {{0, -650}, {kButtonW, kButtonH}});
}

// Magenta pixels inside a centred box of the given canvas size, leaving out a margin where the
// art's rounded corners let the background through by design.
int SeamPixels(const Picture& p, float cx, float cy, float w, float h, float scale) {
    const int margin = static_cast<int>(60 * scale) + 2;
    const int x0 = static_cast<int>(p.width * 0.5f + (cx - w * 0.5f) * scale) + margin;
    const int x1 = static_cast<int>(p.width * 0.5f + (cx + w * 0.5f) * scale) - margin;
    const int y0 = static_cast<int>(p.height * 0.5f - (cy + h * 0.5f) * scale) + margin;
    const int y1 = static_cast<int>(p.height * 0.5f - (cy - h * 0.5f) * scale) - margin;
    int seams = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) seams += IsMagenta(At(p, x, y)) ? 1 : 0;
    return seams;
}

class SlicedPanels : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Shutdown();
        engine::Camera::main().Reset();
    }
    void TearDown() override {
        engine::Runtime::Shutdown();
        engine::Camera::main().Reset();
        engine::SetScreenSize(1080, 1920);
    }
};

}  // namespace

TEST_F(SlicedPanels, MeetWithoutSeamsAtEveryWindowSize) {
    // The phone size, where every edge falls on a whole pixel, and sizes where none does.
    const struct {
        int width, height;
    } sizes[] = {{540, 960}, {601, 1069}, {729, 1296}, {450, 800}, {1080, 1920}};
    for (const auto& size : sizes) {
        const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(name);
        const fs::path shot = ShotDir() / ("sliced_" + name + ".png");
        engine::sdl::WindowOptions o;
        o.width = size.width;
        o.height = size.height;
        o.screenshots = {{3, shot.string()}};
        o.maxFrames = 3;
        ASSERT_EQ(engine::sdl::RunWindow(o,
                                         [] {
                                             engine::SceneManager::Register("Panels", BuildPanels);
                                             engine::Runtime::Boot("Panels");
                                         }),
                  0);
        const Picture p = Load(shot);
        ASSERT_GT(p.width, 0);
        // The canvas fits its 1080 x 1920 reference into the picture.
        const float scale = std::min(p.width / 1080.0f, p.height / 1920.0f);
        EXPECT_EQ(SeamPixels(p, 0, 250, kPanelW, kPanelH, scale), 0) << "panel, " << shot;
        EXPECT_EQ(SeamPixels(p, 0, -650, kButtonW, kButtonH, scale), 0) << "button, " << shot;
        engine::Runtime::Shutdown();
    }
}
