// `bolubo`: the game. With --headless it runs without a window and prints a JSON summary.
#include <iostream>

#include "app/developer_settings.h"
#include "app/game_registry.h"
#include "app/headless_run.h"
#include "app/launch_options.h"
#include "app/settings_file.h"
#include "platform/engine.h"
#include "rules/game_data.h"
#ifdef BOLUBO_HAS_WINDOW
#include "platform/sdl/window_backend.h"
#endif

namespace {

int RunInWindow(const bolubo::app::LaunchOptions& options) {
#ifdef BOLUBO_HAS_WINDOW
    engine::sdl::WindowOptions window;
    window.width = options.windowWidth;
    window.height = options.windowHeight;
    window.fullscreen = options.fullscreen;
    window.maxFrames = options.frames;
    if (!options.screenshot.empty()) {
        const long long frame = options.screenshotFrame >= 0 ? options.screenshotFrame : options.frames > 0 ? options.frames : 120;
        window.screenshots.push_back({frame, options.screenshot});
        if (window.maxFrames < 0) window.maxFrames = frame;
    }
    return engine::sdl::RunWindow(window, [&options] {
        engine::Random::Seed(options.seed);
        bolubo::app::ApplyDeveloperSettings(options);
        bolubo::app::RegisterGame();
        engine::Runtime::Boot(options.scene.empty() ? bolubo::GameData::Scene_Splash : options.scene);
    });
#else
    (void)options;
    std::cerr << "bolubo: this build has no window backend; use --headless\n";
    return 2;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    using namespace bolubo;
    app::LaunchOptions options;
    if (auto exitCode = app::ParseCommandLine(argc, argv, options)) return *exitCode;
    if (!options.settingsFile.empty()) {
        if (auto err = app::LoadSettingsFile(options.settingsFile, GameData::Settings()); !err.empty()) {
            std::cerr << "bolubo: " << err << '\n';
            return 2;
        }
    }
    if (!options.dataDir.empty()) GameData::Settings().filesDir = options.dataDir;
    if (!options.leaderboard.empty()) GameData::Settings().leaderboardEndpoint = options.leaderboard;
    if (options.headless || !options.replay.empty()) return app::RunHeadless(options);
    if (options.bot) {
        std::cerr << "bolubo: --bot plays headless runs; add --headless\n";
        return 2;
    }
    return RunInWindow(options);
}
