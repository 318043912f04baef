/*
 * Answers the game's questions about the device from SDL, uname and two build-time macros, and
 * turns vibration requests into controller rumble. The files folder is settled once, in the
 * constructor; the pad is asked for anew at each vibration, so it may come and go while the game
 * runs.
 */
#include "platform/sdl/desktop_services.h"

#include <sys/utsname.h>

#include <algorithm>

#include "platform/log.h"

#ifndef BOLUBO_VERSION_CODE
#define BOLUBO_VERSION_CODE 0
#endif
#ifndef BOLUBO_VERSION
#define BOLUBO_VERSION "0"
#endif

namespace engine::sdl {
std::string PreferencePath() {
    char* path = SDL_GetPrefPath("Bolubo", "BoluboPuzzle");
    if (!path) {
        LogWarning(std::string("no per-user data folder (") + SDL_GetError() + "); using the working folder");
        return ".";
    }
    std::string out = path;
    // SDL allocated this buffer, so it goes back through SDL_free, after the copy has been taken.
    SDL_free(path);
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

DesktopDevice::DesktopDevice(std::string filesDir, std::function<SDL_GameController*()> controller)
    : filesDir_(filesDir.empty() ? PreferencePath() : std::move(filesDir)), controller_(std::move(controller)) {}

int DesktopDevice::VersionCode() { return BOLUBO_VERSION_CODE; }
std::string DesktopDevice::VersionName() { return BOLUBO_VERSION; }

std::string DesktopDevice::Model() {
    utsname u{};
    if (uname(&u) != 0) return "Desktop";
    return std::string("Desktop ") + u.machine;
}

std::string DesktopDevice::OperatingSystem() {
    utsname u{};
    if (uname(&u) != 0) return SDL_GetPlatform();
    return std::string(u.sysname) + " " + u.release;
}

void DesktopDevice::Vibrate(int milliseconds) {
    if (milliseconds <= 0 || !controller_) return;
    SDL_GameController* pad = controller_();
    if (!pad) return;  // no controller, no vibration, no error
    // The two strengths, out of 0xFFFF, drive the low and high frequency motors. A request for
    // 8000 ms is cut to 5000.
    SDL_GameControllerRumble(pad, 0xA000, 0xC000, static_cast<Uint32>(std::min(milliseconds, 5000)));
}

}  // namespace engine::sdl
