#pragma once
// One run of the game, whichever way it is shown. The start-up (the replay, the seed, the
// developer settings, the game's scenes, the first scene) and the frame step (the frame's input
// from a replay, the bot or the player, the recording, the invariant checks, the frame limit) are
// here, once. A driver only says how frames are paced, drawn and fed the player's input:
//   headless  one frame after another as fast as it goes, no player (headless_driver.cpp);
//   window    against the clock, drawn by SDL, mouse, touch, keys and pads (window_driver.cpp);
//   browser   from the page's animation callback, which calls Run::Frame.
#include <memory>
#include <optional>
#include <string>

#include "app/launch_options.h"
#include "app/replay_file.h"
#include "platform/input.h"

namespace bolubo::app {

class Run;

class Driver {
public:
    virtual ~Driver() = default;
    // Opens the window or page and installs the engine's services. Empty, or what went wrong.
    virtual std::string Open() = 0;
    // Scenes of the driver's own, registered after the game's (the window's showcase).
    virtual void RegisterScenes() {}
    // Calls run.Frame(live, draw) until it returns false: the driver paces the frames, says which
    // are drawn and passes the player's input of each (an idle frame where there is no player).
    virtual void Loop(Run& run) = 0;
    // True when Loop only hands the run to the host's event loop and returns (the page's
    // animation callback): the run lives on after RunGame returns and the driver finishes it.
    virtual bool KeepsRunAfterLoop() const { return false; }
    // After the engine has shut down. Returns 0, or 1 when the driver failed along the way (a
    // screenshot that could not be written).
    virtual int Close() = 0;
    // How long a run without --frames lasts; none: until it ends, is closed or quits.
    virtual std::optional<long long> defaultFrameLimit() const { return std::nullopt; }
};

// Exit codes of a run.
constexpr int kExitOk = 0;
constexpr int kExitDriverFailed = 1;  // no window, a screenshot not written
constexpr int kExitBadInput = 2;      // a bad flag, replay, settings file or recording path
constexpr int kExitInvariant = 3;     // the field broke one of its invariants
// 4: the bot's round stopped throwing (StallWatch::EXIT_STALLED)

class Run {
public:
    explicit Run(const LaunchOptions& options);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Plays this replay instead of reading one from options.replay (the replay verifier).
    void UseReplay(Replay replay);
    // Reads the replay and checks the settings, before anything opens. An exit code when the
    // run cannot go ahead (with the reason on stderr).
    std::optional<int> Prepare();
    // The game's start-up once the driver is open: seed, settings, scenes, the first scene.
    std::optional<int> Start(Driver& driver);
    // One frame with the player's input `live` (used when no replay or bot drives the run).
    // False once the run is over: the frame limit, the end of the replay or of the bot's round,
    // Application::Quit, a broken invariant.
    bool Frame(const engine::InputFrame& live, bool draw);
    // Ends the run: finishes the recording, shuts the engine down, prints the summary on stdout.
    // Returns the exit code. Safe to call on any path after Prepare.
    int Finish();

    const LaunchOptions& options() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

// Prepare, the driver's Open, Start, the driver's Loop, Finish and Close: a whole run.
int RunGame(const LaunchOptions& options, Driver& driver);

}  // namespace bolubo::app
