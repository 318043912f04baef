// `bolubo`: the game. With --headless it runs without a window and prints a JSON summary.
#include <iostream>

#include "app/headless_run.h"
#include "app/launch_options.h"
#include "app/settings_file.h"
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
    if (options.headless || !options.replay.empty()) return app::RunHeadless(options);
    std::cerr << "bolubo: this build has no window backend yet; use --headless\n";
    return 2;
}
