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
#include "platform/internal/camera.h"
#include "platform/internal/engine.h"
#include "platform/share.h"
#include "platform/sdl/showcase_scene.h"
#include "platform/sdl/window_backend.h"
#include "platform/ui.h"
#include "shell/camera_controller.h"
#include "window/showcase_checks.h"

namespace fs = std::filesystem;
using namespace showcase_checks;

namespace {

// What the probe saw; it outlives the run (the probe itself goes with its scene).
struct Observed {
    // Empty means no capture is wanted; the probe checks this at frame 6.
    std::string capturePath;
    // Each -1 stands until its frame is reached, so a run that ends before frame 30 fails the
    // lower bound of 0.2 on positionAt30.
    float positionAt30 = -1, pausedAt40 = -1, pausedAt50 = -1, positionAt80 = -1;
    // playingWhilePaused starts true because the test expects false: a run that never reaches
    // frame 50 then fails instead of passing by default.
    bool playingAt30 = false, playingWhilePaused = true, captured = false;
};
// Shared by the tests in this file; the boot function clears it, so one run's readings don't carry
// over into the next.
Observed g_seen;

// Watches the music player and the share sheet from inside the running game.
class Probe : public engine::Component {
public:
    void Update() override {
        Observed& o = g_seen;
        auto& audio = engine::GetAudioDevice();
        const long long f = engine::Time::frameCount();
        if (f == 1) {
            const auto* clip = engine::AudioClips::Find("TitleBgm");
            if (clip) audio.PlayMusic(*clip, 0.5f, true, 0);
            if (const auto* se = engine::AudioClips::Find("PoinHitSE")) audio.PlayEffect(*se, 1);
        }
        // Both readings come before PauseMusic, so they describe the track while it should still
        // be playing.
        if (f == 30) {
            o.positionAt30 = audio.MusicPosition();
            o.playingAt30 = audio.MusicPlaying();
            audio.PauseMusic();
        }
        if (f == 40) o.pausedAt40 = audio.MusicPosition();
        // Sampled before ResumeMusic; together with frame 40 this gives two positions ten frames
        // apart within one pause.
        if (f == 50) {
            o.pausedAt50 = audio.MusicPosition();
            o.playingWhilePaused = audio.MusicPlaying();
            audio.ResumeMusic();
        }
        if (f == 80) o.positionAt80 = audio.MusicPosition();
        if (f == 6 && !o.capturePath.empty()) o.captured = engine::Shares().CaptureScreen(o.capturePath);
    }
};

// The path is captured by value because the returned function runs later, when this parameter no
// longer exists.
std::function<void()> ShowcaseBoot(std::string capturePath = {}) {
    return [capturePath] {
        // The reset has to precede the path assignment, or it would wipe the path the probe needs.
        g_seen = {};
        g_seen.capturePath = capturePath;
        engine::sdl::RegisterShowcaseScene([](engine::Scene& scene) {
            auto* camera = engine::GameObject::Create("Main Camera", &scene);
            camera->AddComponent<bolubo::CameraController>();
            camera->AddComponent<bolubo::CameraFitOnStart>();
            camera->AddComponent<Probe>();
        });
        engine::Runtime::Boot(engine::sdl::kShowcaseScene);
    };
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
        // The screen size is global, so whatever size this window had, the next test starts from
        // 1080x1920.
        engine::SetScreenSize(1080, 1920);
    }
};

}  // namespace

TEST_F(WindowScreenshot, AWideWindowLetterboxesTheDesignAreaAndPlacesSpritesByTheCamera) {
    const fs::path shot = ShotDir() / "wide_1600x900.png";
    engine::sdl::WindowOptions o;
    o.width = 1600;
    o.height = 900;
    // The shot is due on frame 4, which is also maxFrames, so the last frame must still be written
    // out.
    o.screenshots = {{4, shot.string()}};
    o.maxFrames = 4;
    ASSERT_EQ(engine::sdl::RunWindow(o, ShowcaseBoot()), 0);
    CheckWideShowcase(Load(shot));
}

TEST_F(WindowScreenshot, ThePhoneWindowDrawsPoinsJapaneseTextAndTheButton) {
    const fs::path shot = ShotDir() / "portrait_540x960.png";
    const fs::path capture = ShotDir() / "share_capture.png";
    // A capture left by an earlier run could otherwise be loaded below and hide a failed write.
    fs::remove(capture);
    engine::sdl::WindowOptions o;
    o.screenshots = {{3, shot.string()}, {90, (ShotDir() / "portrait_540x960_later.png").string()}};
    o.maxFrames = 90;
    ASSERT_EQ(engine::sdl::RunWindow(o, ShowcaseBoot(capture.string())), 0);
    CheckPhoneShowcase(Load(shot));

    // The share sheet's capture is a picture of the screen.
    EXPECT_TRUE(g_seen.captured);
    const Picture c = Load(capture);
    EXPECT_EQ(c.width, 540);
    EXPECT_EQ(c.height, 960);
}

TEST_F(WindowScreenshot, MusicPositionPausesAndResumesWhereItStopped) {
    engine::sdl::WindowOptions o;
    o.maxFrames = 80;
    ASSERT_EQ(engine::sdl::RunWindow(o, ShowcaseBoot()), 0);
    EXPECT_TRUE(g_seen.playingAt30);
    // About half a second of real time has passed by frame 30.
    EXPECT_GT(g_seen.positionAt30, 0.2f);
    EXPECT_LT(g_seen.positionAt30, 2.0f);
    EXPECT_FLOAT_EQ(g_seen.pausedAt40, g_seen.pausedAt50);
    EXPECT_FALSE(g_seen.playingWhilePaused);
    // With about 0.5 s at the pause and 30 more frames at 60 per second, frame 80 should read near
    // 1.0. A track restarted from zero would read near 0.5 and miss the 0.7 needed.
    EXPECT_GT(g_seen.positionAt80, g_seen.pausedAt50 + 0.2f);
}

TEST(ScreenshotOption, ParsesFrameAndPath) {
    std::string error;
    const auto ok = engine::sdl::ParseScreenshot("120:out/shot.png", error);
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->frame, 120);
    EXPECT_EQ(ok->path, "out/shot.png");
    // Only the first colon separates frame from path, so a drive letter's colon stays in the path.
    const auto withColon = engine::sdl::ParseScreenshot("7:C:/shots/a.png", error);
    ASSERT_TRUE(withColon.has_value());
    EXPECT_EQ(withColon->path, "C:/shots/a.png");
    // In order: no frame number, empty frame, empty path, non-digit in the frame, negative frame,
    // and a number too large for a 32-bit int.
    for (const char* bad : {"shot.png", ":a.png", "12:", "x1:a.png", "-3:a.png", "99999999999999:a.png"}) {
        // Cleared each round so that a message from the previous bad input can't satisfy the check
        // below.
        error.clear();
        EXPECT_FALSE(engine::sdl::ParseScreenshot(bad, error).has_value()) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}
