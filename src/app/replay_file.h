#pragma once
// Replays: the seed, the settings and the input of every frame of a run, so that a run (a bug
// report, a bot's round) can be played again to the same result.
#include <string>
#include <vector>

#include "app/launch_options.h"
#include "platform/input.h"

namespace bolubo::app {

struct Replay {
    LaunchOptions settings;              // seed and developer settings of the run
    std::vector<engine::InputFrame> frames;
};

// Text format, documented in the README. Returns an error text, or empty.
std::string WriteReplay(const std::string& path, const Replay& replay);
std::string ReadReplay(const std::string& path, Replay& replay);

// The recording's seed and developer settings over a run's options; the run controls (frames,
// output, window) stay as the command line gave them.
void UseRecordedSettings(const Replay& replay, LaunchOptions& options);

}  // namespace bolubo::app
