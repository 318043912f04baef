#include "platform/sdl/window_place.h"

#include <cstdio>
#include <fstream>

namespace engine::sdl {

std::optional<WindowPlace> LoadWindowPlace(const std::string& path) {
    std::ifstream in(path);
    WindowPlace p;
    int full = 0;
    if (!(in >> p.x >> p.y >> p.width >> p.height >> full)) return std::nullopt;
    if (p.width < 120 || p.height < 120 || p.width > 16384 || p.height > 16384 || (full != 0 && full != 1)) return std::nullopt;
    p.fullscreen = full == 1;
    return p;
}

bool SaveWindowPlace(const std::string& path, const WindowPlace& p) {
    // Written whole to a temporary name first, so a crash never leaves half a line behind.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << p.x << ' ' << p.y << ' ' << p.width << ' ' << p.height << ' ' << (p.fullscreen ? 1 : 0) << '\n';
        if (!out.flush()) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace engine::sdl
