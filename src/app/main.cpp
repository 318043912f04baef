// `bolubo`: the game. With --headless it runs without a window.
#include <filesystem>
#include <iostream>

#include "app/headless_driver.h"
#include "app/launch_options.h"
#include "app/run.h"
#include "app/settings_file.h"
#include "app/window_driver.h"
#include "rules/game_data.h"

int main(int argc, char** argv) {
    using namespace bolubo;
    app::LaunchOptions options;
    // Any value held here ends the program, 0 included, as after --help.
    if (auto exitCode = app::ParseCommandLine(argc, argv, options)) return *exitCode;
    // An installed game takes its deployment settings from the system's settings file.
    std::error_code ec;
    // A file named with --settings wins over the system's. With the error_code overload a failed
    // lookup counts as "no such file" instead of throwing.
    if (options.settingsFile.empty() && std::filesystem::is_regular_file(BOLUBO_SYSTEM_SETTINGS, ec))
        options.settingsFile = BOLUBO_SYSTEM_SETTINGS;
    if (!options.settingsFile.empty()) {
        if (options.verbose) std::cerr << "bolubo: settings from " << options.settingsFile << '\n';
        if (auto err = app::LoadSettingsFile(options.settingsFile, GameData::Settings()); !err.empty()) {
            std::cerr << "bolubo: " << err << '\n';
            return app::kExitBadInput;
        }
    }
    // These two write into the same settings object that LoadSettingsFile fills, so they must come
    // after it for the command line to win over the file.
    if (!options.dataDir.empty()) GameData::Settings().filesDir = options.dataDir;
    if (!options.leaderboard.empty()) GameData::Settings().leaderboardEndpoint = options.leaderboard;
    std::string error;
    // Only the window driver is handed error, so the message below can carry a reason only from
    // there.
    auto driver = options.headless ? app::MakeHeadlessDriver(options) : app::MakeWindowDriver(options, error);
    if (!driver) {
        std::cerr << "bolubo: " << error << '\n';
        return app::kExitBadInput;
    }
    return app::RunGame(options, *driver);
}
