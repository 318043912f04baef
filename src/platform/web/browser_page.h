#pragma once
// The browser backend: SDL on the page's canvas (WebGL where the browser has it), the atlas art,
// the worker's sound, touch and mouse, and the browser's services in the engine's slots. The page
// calls Turn once per animation frame; it steps the game against the clock like the window does.
// A hidden page is the application losing focus: one unfocused frame runs at once (the game
// pauses and saves), the files are written back, and no time is caught up on return.
#include <functional>
#include <memory>
#include <string>

#include "platform/input.h"
#include "platform/web/persistent_files.h"

namespace engine::web {

// One step of the game with this input; draw: whether it is drawn. False once the run is over.
using StepFunction = std::function<bool(const InputFrame& input, bool draw)>;

class BrowserPage {
public:
    explicit BrowserPage(PersistentFiles& files);
    ~BrowserPage();
    BrowserPage(const BrowserPage&) = delete;
    BrowserPage& operator=(const BrowserPage&) = delete;

    // Opens SDL, the canvas, the art and the sound, and installs the services. Empty, or what
    // went wrong.
    std::string Open();
    // False once `step` said the run is over.
    bool Turn(const StepFunction& step);
    // Gives the page's animation callback to the run: one Turn each, until `step` says the run
    // is over; then `ended` runs once and its exit code goes to the page's script
    // (Module.onExit). Returns at once, without unwinding the caller's stack (with WebAssembly's
    // own exceptions an unwind runs every destructor on the way out): what the callbacks use must
    // outlive the caller.
    void Loop(StepFunction step, std::function<int()> ended);
    // After the first frame, the game waits until the page's start-up work is done (atlas pages
    // decoded and in textures, the sounds made, the offline copy settled; at most 20 s), so that
    // a run that plays itself begins on a settled page. Module.boluboStartedUp marks the moment
    // either way.
    void HoldUntilStartedUp();
    // Writes the files back and gives the services' slots up.
    void Close();

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace engine::web
