#pragma once
// The window backend: an SDL2 window with generated art, synthesised sound, mouse, touch, keys
// and game controllers. It fills the engine's service slots (audio, device, screen capture)
// and runs the fixed 1/60 s step against real time.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/input.h"

namespace engine::sdl {

struct Screenshot {
    long long frame = 0;  // the frame (Time::frameCount) whose picture is written
    std::string path;     // PNG
};

struct WindowOptions {
    int width = 540, height = 960;  // logical window size (points); high-DPI screens get more pixels
    bool fullscreen = false;
    std::vector<Screenshot> screenshots;
    long long maxFrames = -1;       // stop after this many steps; -1 runs until the window closes
    std::string filesDir;           // the game's private files; empty: SDL's per-user preference path
    std::string title = "Bolubo Puzzle";
    // Replaces the input of each step (a replay, the bot); false when it has none left, which
    // ends the run.
    std::function<bool(InputFrame&)> scriptedInput;
    // Steps as fast as the machine allows instead of with real time, drawing only the
    // screenshot frames and every tenth one (scripted tours).
    bool unpaced = false;
};

// "FRAME:PATH", e.g. "120:shot.png". Empty optional and a message when it does not parse.
std::optional<Screenshot> ParseScreenshot(const std::string& spec, std::string& error);

// Opens the window, generates the art and sound, installs the services, calls `boot` (which
// registers the game's scenes and calls engine::Runtime::Boot), then runs until the window is
// closed, Application::Quit is asked or maxFrames steps have run. Returns the exit code:
// 0, or 1 when the window, the renderer or a screenshot failed (with a message on stderr).
int RunWindow(const WindowOptions& options, const std::function<void()>& boot);

}  // namespace engine::sdl
