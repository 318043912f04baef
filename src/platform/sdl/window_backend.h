#pragma once
// The window backend: an SDL2 window with generated art, synthesised sound, mouse, touch, keys
// and game controllers. It fills the engine's service slots (audio, device, screen capture)
// and paces the fixed 1/60 s step against real time.
#include <functional>
#include <memory>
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
    // Open where the player left the window last time (size, place, fullscreen) and keep it on
    // closing; the size above counts only on the first start or with sizeGiven.
    bool rememberPlace = false;
    bool sizeGiven = false;
    std::vector<Screenshot> screenshots;
    long long maxFrames = -1;       // RunWindow: stop after this many steps; -1 runs until the window closes
    std::string filesDir;           // the game's private files; empty: SDL's per-user preference path
    std::string title = "Bolubo Puzzle";
    // RunWindow: replaces the input of each step (a replay, the bot); false when it has none
    // left, which ends the run.
    std::function<bool(InputFrame&)> scriptedInput;
    // Steps as fast as the machine allows instead of with real time, drawing only the
    // screenshot frames and every tenth one (scripted tours).
    bool unpaced = false;
    // Called each time a drawn frame has been put on the screen (the start-up probe times it).
    std::function<void()> presented;
};

// "FRAME:PATH", e.g. "120:shot.png". Empty optional and a message when it does not parse.
std::optional<Screenshot> ParseScreenshot(const std::string& spec, std::string& error);

// One frame with the player's input of it, drawn or not. False when the run had no frame left
// (nothing ran), which ends the loop.
using FrameStep = std::function<bool(const InputFrame& live, bool draw)>;

// The window as a driver: it opens, paces frames against the clock (or as fast as it can),
// draws them and collects the player's input; what a frame does is the caller's.
class WindowBackend {
public:
    explicit WindowBackend(WindowOptions options);
    ~WindowBackend();
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    // Opens the window, starts the art and sound, installs the services. False (with a message
    // on stderr) when SDL, the window or the renderer cannot start.
    bool Open();
    // Runs `step` for each due frame until it returns false, the window is closed or a step
    // asks to quit (the step sees Application::quitRequested). Screenshots are taken after
    // their frame.
    void Loop(const FrameStep& step);
    // Takes the services back; after engine::Runtime::Shutdown.
    void Close();
    // A screenshot could not be written.
    bool failed() const { return failed_; }

private:
    struct Parts;
    WindowOptions options_;
    std::unique_ptr<Parts> parts_;
    std::string placeFile_;  // where the window's place is kept (rememberPlace)
    bool failed_ = false;
};

// For tools that drive the window without the game's launcher (tests, the start-up probe):
// Open, `boot` (which registers scenes and calls engine::Runtime::Boot), frames with
// scriptedInput until maxFrames, Shutdown, Close. Returns 0, or 1 when the window, the renderer
// or a screenshot failed (with a message on stderr).
int RunWindow(const WindowOptions& options, const std::function<void()>& boot);

}  // namespace engine::sdl
