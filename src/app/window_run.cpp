/*
 * Runs the game in an SDL window from start to finish. It settles the options first, taking a
 * replay's recorded settings into account, then builds the window options, picks a source of
 * scripted input, installs the desktop services and hands control to RunWindow with a callback
 * that registers and boots the game. A replay takes precedence over the bot, and with neither no
 * scripted input is set. Unreadable replays and bad screenshot requests end with code 2 before a
 * window opens.
 */
#include "app/window_run.h"

#include <iostream>

#include "app/bot.h"
#include "app/developer_settings.h"
#include "app/game_registry.h"
#include "app/replay_file.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/services/share_desktop.h"
#include "platform/services/url_opener_desktop.h"
#include "rules/game_data.h"
#include "shell/camera_controller.h"
#ifdef BOLUBO_HAS_WINDOW
#include "platform/sdl/showcase_scene.h"
#include "platform/sdl/window_backend.h"
#endif

namespace bolubo::app {

namespace {
constexpr float kReplayWidth = 1080, kReplayHeight = 1920;
}  // namespace

#ifdef BOLUBO_HAS_WINDOW
int RunInWindow(const LaunchOptions& given) {
    // A copy, because the recorded settings of a replay are applied to it.
    LaunchOptions options = given;
    Replay replay;
    if (!options.replay.empty()) {
        if (auto err = ReadReplay(options.replay, replay); !err.empty()) {
            std::cerr << "bolubo: " << err << '\n';
            return 2;
        }
        // Must come before the window options and the seed are taken from options, or the replay
        // would run under different settings from its recording.
        UseRecordedSettings(replay, options);
    }

    engine::sdl::WindowOptions window;
    window.width = options.windowWidth;
    window.height = options.windowHeight;
    window.fullscreen = options.fullscreen;
    window.maxFrames = options.frames;
    window.filesDir = GameData::Settings().filesDir;
    window.unpaced = options.fast;
    for (const auto& spec : options.screenshots) {
        std::string error;
        auto shot = engine::sdl::ParseScreenshot(spec, error);
        if (!shot) {
            std::cerr << "bolubo: --screenshot " << spec << ": " << error << '\n';
            return 2;
        }
        window.screenshots.push_back(*shot);
    }

    std::optional<Bot> bot;
    size_t replayed = 0;
    if (!options.replay.empty()) {
        // These callbacks hold references to replay, replayed and bot, which therefore live in
        // this function until RunWindow returns.
        window.scriptedInput = [&](engine::InputFrame& f) {
            // Returning false marks the end of the script once the recorded frames are used up.
            if (replayed >= replay.frames.size()) return false;
            f = replay.frames[replayed++];
            // Replays hold pointer positions on the 1080 x 1920 virtual screen.
            f.pointer = {f.pointer.x * static_cast<float>(engine::Screen::width()) / kReplayWidth,
                         f.pointer.y * static_cast<float>(engine::Screen::height()) / kReplayHeight};
            return true;
        };
    } else if (options.bot) {
        bot.emplace(options.botSkill, options.seed);
        window.scriptedInput = [&](engine::InputFrame& f) {
            // With a frame count given, the bot plays on past the end of a round and the count is
            // the limit.
            if (bot->roundOver() && options.frames <= 0) return false;
            f = bot->Next();
            return true;
        };
    }

    engine::DesktopUrlOpener urls;
    engine::SetUrlOpener(&urls);
    auto share = engine::MakeDesktopShareSheet([](const std::string&) { return false; });
    engine::SetShareSheet(share.get());

    const int code = engine::sdl::RunWindow(window, [&options] {
        // Seeded before the game is registered and booted, so random draws made there also follow
        // the seed.
        engine::Random::Seed(options.seed);
        ApplyDeveloperSettings(options);
        RegisterGame();
        // The backend's showcase of sprites, text and a button, fitted like every screen.
        engine::sdl::RegisterShowcaseScene([](engine::Scene& scene) {
            auto* fit = engine::GameObject::Create("CameraController", &scene);
            fit->AddComponent<CameraController>();
            fit->AddComponent<CameraFitOnStart>();
        });
        // Last, since the scene to boot has to be registered by then.
        engine::Runtime::Boot(options.scene.empty() ? GameData::Scene_Splash : options.scene);
    });
    // Clears the engine's pointers before the local share and urls objects are destroyed.
    engine::SetShareSheet(nullptr);
    engine::SetUrlOpener(nullptr);
    return code;
}
#else
int RunInWindow(const LaunchOptions&) {
    std::cerr << "bolubo: this build has no window backend; use --headless\n";
    return 2;
}
#endif

}  // namespace bolubo::app
