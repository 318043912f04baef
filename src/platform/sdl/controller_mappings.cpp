/*
 * Builds the list of places where a mapping database may lie and feeds the ones that exist to SDL.
 * A file that is missing or unreadable is passed over, so the others still load.
 */
#include "platform/sdl/controller_mappings.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "platform/log.h"

namespace engine::sdl {

std::vector<std::string> ControllerMappingFiles(const std::string& filesDir) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // A variable that is set but empty counts as unset, so HOME is tried next.
    if (config && *config) out.push_back((fs::path(config) / "bolubo" / "gamecontrollerdb.txt").string());
    else if (home && *home) out.push_back((fs::path(home) / ".config" / "bolubo" / "gamecontrollerdb.txt").string());
    if (!filesDir.empty()) out.push_back((fs::path(filesDir) / "gamecontrollerdb.txt").string());
    return out;
}

int LoadControllerMappings(const std::string& filesDir) {
    int added = 0;
    for (const std::string& path : ControllerMappingFiles(filesDir)) {
        std::error_code ec;
        // The error_code overload reports failure as false instead of throwing, so a missing path
        // is simply skipped.
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        const int n = SDL_GameControllerAddMappingsFromFile(path.c_str());
        if (n < 0) {
            LogWarning("controller mappings in " + path + " could not be read: " + SDL_GetError());
            continue;
        }
        LogInfo("controller mappings from " + path + ": " + std::to_string(n));
        added += n;
    }
    return added;
}

}  // namespace engine::sdl
