#pragma once
// Controller layouts SDL does not know: the user's own mapping database, when there is one.
#include <string>
#include <vector>

namespace engine::sdl {

// Where the game looks, in order: $XDG_CONFIG_HOME/bolubo/gamecontrollerdb.txt (or
// ~/.config/...), then gamecontrollerdb.txt beside the save file. SDL itself reads the files that
// the SDL_GAMECONTROLLERCONFIG and SDL_GAMECONTROLLERCONFIG_FILE variables name.
std::vector<std::string> ControllerMappingFiles(const std::string& filesDir);

// Adds the mappings of every file that exists; returns how many mappings were added.
int LoadControllerMappings(const std::string& filesDir);

}  // namespace engine::sdl
