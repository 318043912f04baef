// `bolubo`: the game. With --headless it runs without a window and prints a JSON summary.
#include <iostream>

#include "app/headless_run.h"
#include "app/launch_options.h"
#include "app/settings_file.h"
#include "app/window_run.h"
#include "rules/game_data.h"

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
    if (options.headless) return app::RunHeadless(options);
    return app::RunInWindow(options);
}
