#pragma once
// Where the window was when the player closed it: position, size and fullscreen, kept in a small
// text file beside the save file so that the next start opens it the same way.
#include <optional>
#include <string>

namespace engine::sdl {

struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;  // the windowed rectangle, also while fullscreen
    bool fullscreen = false;
    bool operator==(const WindowPlace&) const = default;
};

inline constexpr const char* kWindowPlaceFile = "window.txt";

// Empty when the file is missing or does not hold a sensible place.
std::optional<WindowPlace> LoadWindowPlace(const std::string& path);
bool SaveWindowPlace(const std::string& path, const WindowPlace& place);

}  // namespace engine::sdl
