// The real window backend under a display: the showcase scene is drawn, written as PNG and
// checked where the camera maths says things must be.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/share.h"
#include "platform/sdl/png_file.h"
#include "platform/sdl/showcase_scene.h"
#include "platform/sdl/window_backend.h"
#include "platform/ui.h"
#include "shell/camera_controller.h"

namespace fs = std::filesystem;
using engine::sdl::art::Picture;

namespace {

fs::path ShotDir() {
    const char* dir = std::getenv("BOLUBO_SHOT_DIR");
    fs::path p = dir && *dir ? fs::path(dir) : fs::temp_directory_path() / "bolubo_window_shots";
    fs::create_directories(p);
    return p;
}

struct Rgb {
    int r, g, b;
};

Rgb At(const Picture& p, int x, int y) {
    const uint32_t v = p.pixels.at(static_cast<size_t>(y) * p.width + x);
    return {static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff), static_cast<int>(v & 0xff)};
}

bool IsMagenta(Rgb c) { return c.r > 230 && c.g < 30 && c.b > 230; }
bool IsBlack(Rgb c) { return c.r == 0 && c.g == 0 && c.b == 0; }

// Fits the camera when the scene starts, as every screen of the game does.
class FitOnStart : public engine::Component {
public:
    void Start() override {
        if (auto* c = gameObject().GetComponent<bolubo::CameraController>()) c->Begin();
    }
};

// Watches the music player and the share sheet from inside the running game.
class Probe : public engine::Component {
public:
    std::string capturePath;
    float positionAt30 = -1, pausedAt40 = -1, pausedAt50 = -1, positionAt80 = -1;
    bool playingAt30 = false, playingWhilePaused = true, captured = false;

    void Update() override {
        auto& audio = engine::GetAudioDevice();
        const long long f = engine::Time::frameCount();
        if (f == 1) {
            const auto* clip = engine::AudioClips::Find("TitleBgm");
            if (clip) audio.PlayMusic(*clip, 0.5f, true, 0);
            if (const auto* se = engine::AudioClips::Find("PoinHitSE")) audio.PlayEffect(*se, 1);
        }
        if (f == 30) {
            positionAt30 = audio.MusicPosition();
            playingAt30 = audio.MusicPlaying();
            audio.PauseMusic();
        }
        if (f == 40) pausedAt40 = audio.MusicPosition();
        if (f == 50) {
            pausedAt50 = audio.MusicPosition();
            playingWhilePaused = audio.MusicPlaying();
            audio.ResumeMusic();
        }
        if (f == 80) positionAt80 = audio.MusicPosition();
        if (f == 6 && !capturePath.empty()) captured = engine::Shares().CaptureScreen(capturePath);
    }
};

Probe* g_probe = nullptr;

std::function<void()> ShowcaseBoot(std::string capturePath = {}) {
    return [capturePath] {
        engine::sdl::RegisterShowcaseScene();
        engine::SceneManager::AddSceneLoadedHook([capturePath](engine::Scene& scene) {
            if (scene.name() != engine::sdl::kShowcaseScene) return;
            auto* camera = engine::GameObject::Create("Main Camera");
            camera->AddComponent<bolubo::CameraController>();
            camera->AddComponent<FitOnStart>();
            g_probe = camera->AddComponent<Probe>();
            g_probe->capturePath = capturePath;
        });
        engine::Runtime::Boot(engine::sdl::kShowcaseScene);
    };
}

Picture Load(const fs::path& path) {
    Picture p;
    std::string error;
    EXPECT_TRUE(engine::sdl::ReadPng(path.string(), p, error)) << error;
    return p;
}

// Share of dark "ink" pixels in a square, and the mask itself.
std::vector<bool> InkMask(const Picture& p, int cx, int cy, int half) {
    std::vector<bool> mask;
    for (int y = cy - half; y < cy + half; ++y)
        for (int x = cx - half; x < cx + half; ++x) {
            const Rgb c = At(p, x, y);
            mask.push_back(c.r + c.g + c.b < 3 * 110);
        }
    return mask;
}

// Engine screen point (origin lower left) to PNG row and column.
std::pair<int, int> ToImage(const Picture& p, engine::Vec2 screen) {
    return {static_cast<int>(std::lround(screen.x)), static_cast<int>(std::lround(p.height - screen.y))};
}

class WindowScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Shutdown();
        engine::Camera::main().Reset();
    }
    void TearDown() override {
        engine::Runtime::Shutdown();
        engine::Camera::main().Reset();
        engine::Screen::SetSize(1080, 1920);
        g_probe = nullptr;
    }
};

}  // namespace

TEST_F(WindowScreenshot, AWideWindowLetterboxesTheDesignAreaAndPlacesSpritesByTheCamera) {
    const fs::path shot = ShotDir() / "wide_1600x900.png";
    engine::sdl::WindowOptions o;
    o.width = 1600;
    o.height = 900;
    o.screenshots = {{4, shot.string()}};
    o.maxFrames = 4;
    ASSERT_EQ(engine::sdl::RunWindow(o, ShowcaseBoot()), 0);
    const Picture p = Load(shot);
    ASSERT_EQ(p.width, 1600);
    ASSERT_EQ(p.height, 900);

    // FixedAspectRatio: the 9 : 16 column is 900 * 9 / 16 = 506.25 pixels wide, centred.
    const float viewW = 900.0f * 9 / 16, viewX = (1600 - viewW) / 2;
    for (int y : {20, 450, 880}) {
        EXPECT_TRUE(IsBlack(At(p, 10, y))) << "left bar at y " << y;
        EXPECT_TRUE(IsBlack(At(p, static_cast<int>(viewX) - 3, y))) << "left bar edge at y " << y;
        EXPECT_TRUE(IsBlack(At(p, static_cast<int>(viewX + viewW) + 3, y))) << "right bar edge at y " << y;
        EXPECT_TRUE(IsBlack(At(p, 1590, y))) << "right bar at y " << y;
        EXPECT_FALSE(IsBlack(At(p, static_cast<int>(viewX) + 3, y))) << "backdrop inside the view at y " << y;
    }

    // The marker: 16 world units span the height of the view, 9 its width.
    const float perUnit = 900.0f / 16;
    const float mx = viewX + viewW / 2 + engine::sdl::kShowcaseMarker.x * perUnit;
    const float my = 900.0f / 2 - engine::sdl::kShowcaseMarker.y * perUnit;  // rows grow downward
    const int half = static_cast<int>(engine::sdl::kShowcaseMarkerSize * perUnit / 2);
    EXPECT_TRUE(IsMagenta(At(p, static_cast<int>(mx), static_cast<int>(my))));
    EXPECT_TRUE(IsMagenta(At(p, static_cast<int>(mx) - half + 3, static_cast<int>(my) - half + 3)));
    EXPECT_TRUE(IsMagenta(At(p, static_cast<int>(mx) + half - 3, static_cast<int>(my) + half - 3)));
    EXPECT_FALSE(IsMagenta(At(p, static_cast<int>(mx) + half + 4, static_cast<int>(my))));
    EXPECT_FALSE(IsMagenta(At(p, static_cast<int>(mx), static_cast<int>(my) - half - 4)));
}

TEST_F(WindowScreenshot, ThePhoneWindowDrawsPoinsJapaneseTextAndTheButton) {
    const fs::path shot = ShotDir() / "portrait_540x960.png";
    const fs::path capture = ShotDir() / "share_capture.png";
    fs::remove(capture);
    engine::sdl::WindowOptions o;
    o.screenshots = {{3, shot.string()}, {90, (ShotDir() / "portrait_540x960_later.png").string()}};
    o.maxFrames = 90;
    ASSERT_EQ(engine::sdl::RunWindow(o, ShowcaseBoot(capture.string())), 0);
    const Picture p = Load(shot);
    ASSERT_EQ(p.width, 540);
    ASSERT_EQ(p.height, 960);
    const float k = 0.5f, perUnit = 960.0f / 16;  // canvas pixels per unit, world pixels per unit

    // The marker sits where the full-screen camera puts it.
    EXPECT_TRUE(IsMagenta(At(p, static_cast<int>(270 + engine::sdl::kShowcaseMarker.x * perUnit),
                             static_cast<int>(480 - engine::sdl::kShowcaseMarker.y * perUnit))));

    // The red poin in hand: its body left of the face is red.
    const auto [rx, ry] = ToImage(p, {270 + engine::sdl::kShowcaseRedPoin.x * perUnit - 7, 480 + engine::sdl::kShowcaseRedPoin.y * perUnit});
    const Rgb red = At(p, rx, ry);
    EXPECT_GT(red.r, 150);
    EXPECT_LT(red.g, 120);

    // Japanese glyphs, not boxes: both characters leave ink, and different ink.
    const int half = static_cast<int>(engine::sdl::kShowcaseGlyphSize * k * 0.45f);
    const auto [ax, ay] = ToImage(p, {270 + engine::sdl::kShowcaseKanaAt.x * k, 480 + engine::sdl::kShowcaseKanaAt.y * k});
    const auto [bx, by] = ToImage(p, {270 + engine::sdl::kShowcaseKanjiAt.x * k, 480 + engine::sdl::kShowcaseKanjiAt.y * k});
    const auto kana = InkMask(p, ax, ay, half), kanji = InkMask(p, bx, by, half);
    size_t inkA = 0, inkB = 0, differ = 0, either = 0;
    for (size_t i = 0; i < kana.size(); ++i) {
        inkA += kana[i];
        inkB += kanji[i];
        differ += kana[i] != kanji[i];
        either += kana[i] || kanji[i];
    }
    EXPECT_GT(inkA, kana.size() / 25) << "あ left almost no ink";
    EXPECT_GT(inkB, kanji.size() / 25) << "漢 left almost no ink";
    EXPECT_LT(inkA, kana.size() / 2);
    EXPECT_GT(differ, either * 2 / 5) << "the two characters look alike (boxes?)";

    // The button's face, left of its label, is the main button's green.
    const auto [ux, uy] = ToImage(p, {270 + (engine::sdl::kShowcaseButtonAt.x - 190) * k, 480 + engine::sdl::kShowcaseButtonAt.y * k});
    const Rgb face = At(p, ux, uy);
    EXPECT_GT(face.g, face.r + 40);
    EXPECT_GT(face.g, face.b + 20);

    // The share sheet's capture is a picture of the screen.
    ASSERT_NE(g_probe, nullptr);
    EXPECT_TRUE(g_probe->captured);
    const Picture c = Load(capture);
    EXPECT_EQ(c.width, 540);
    EXPECT_EQ(c.height, 960);
}

TEST_F(WindowScreenshot, MusicPositionPausesAndResumesWhereItStopped) {
    engine::sdl::WindowOptions o;
    o.maxFrames = 80;
    ASSERT_EQ(engine::sdl::RunWindow(o, ShowcaseBoot()), 0);
    ASSERT_NE(g_probe, nullptr);
    EXPECT_TRUE(g_probe->playingAt30);
    // About half a second of real time has passed by frame 30.
    EXPECT_GT(g_probe->positionAt30, 0.2f);
    EXPECT_LT(g_probe->positionAt30, 2.0f);
    EXPECT_FLOAT_EQ(g_probe->pausedAt40, g_probe->pausedAt50);
    EXPECT_FALSE(g_probe->playingWhilePaused);
    EXPECT_GT(g_probe->positionAt80, g_probe->pausedAt50 + 0.2f);
}

TEST(ScreenshotOption, ParsesFrameAndPath) {
    std::string error;
    const auto ok = engine::sdl::ParseScreenshot("120:out/shot.png", error);
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->frame, 120);
    EXPECT_EQ(ok->path, "out/shot.png");
    const auto withColon = engine::sdl::ParseScreenshot("7:C:/shots/a.png", error);
    ASSERT_TRUE(withColon.has_value());
    EXPECT_EQ(withColon->path, "C:/shots/a.png");
    for (const char* bad : {"shot.png", ":a.png", "12:", "x1:a.png", "-3:a.png", "99999999999999:a.png"}) {
        error.clear();
        EXPECT_FALSE(engine::sdl::ParseScreenshot(bad, error).has_value()) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}
