#pragma once
// What the desktop offers the game in place of a phone's: a per-user files directory, the
// build's version, the machine's names, a rumbling game controller as the vibrator, and a
// screen capture for the share picture.
#include <SDL.h>

#include <functional>
#include <string>

#include "platform/device.h"
#include "platform/share.h"

namespace engine::sdl {

// SDL's per-user folder of the game (the working folder when there is none).
std::string PreferencePath();

class DesktopDevice : public DeviceServices {
public:
    // filesDir: empty for SDL's per-user preference path. controller: the pad to rumble, or null.
    DesktopDevice(std::string filesDir, std::function<SDL_GameController*()> controller);
    std::string FilesDir() override { return filesDir_; }
    int VersionCode() override;
    std::string VersionName() override;
    std::string Model() override;
    std::string OperatingSystem() override;
    void Vibrate(int milliseconds) override;

private:
    std::string filesDir_;
    std::function<SDL_GameController*()> controller_;
};

// Keeps the share sheet that was installed before the window opened and adds the capture.
class CapturingShareSheet : public ShareSheet {
public:
    CapturingShareSheet(ShareSheet& inner, std::function<bool(const std::string&)> capture)
        : inner_(inner), capture_(std::move(capture)) {}
    bool Share(const ShareRequest& request) override { return inner_.Share(request); }
    bool CaptureScreen(const std::string& pngPath) override { return capture_(pngPath); }

private:
    ShareSheet& inner_;
    std::function<bool(const std::string&)> capture_;
};

}  // namespace engine::sdl
