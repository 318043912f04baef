#pragma once
// Replays: the seed, the settings and the input of every frame of a run, so that a run (a bug
// report, a bot's round) can be played again to the same result.
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/launch_options.h"
#include "platform/input.h"

namespace bolubo::app {

// Pointers in a replay are on this virtual screen, whatever the size of the screen recorded on.
constexpr float kReplayWidth = 1080, kReplayHeight = 1920;

struct Replay {
    LaunchOptions settings;              // seed and developer settings of the run
    std::vector<engine::InputFrame> frames;
    // The input of the frame before the first, when the replay begins inside a run (a kept
    // round): what was held then is not a new press on the first frame.
    std::optional<engine::InputFrame> before;
    // The border line's height when the round began, when not the start's.
    std::optional<float> borderLineY;
};

// Text format, documented in the README. Returns an error text, or empty. A replay must hold a
// frame; its settings are checked as the command line's are.
std::string ReadReplay(const std::string& path, Replay& replay);

// The whole replay at once. Returns an error text, or empty.
std::string WriteReplay(const std::string& path, const Replay& replay);

// Writes a replay as the run goes, so that a run that ends badly still leaves its input behind.
class ReplayRecorder {
public:
    // Creates the file and writes the settings line. Returns an error text, or empty.
    std::string Open(const std::string& path, const LaunchOptions& settings);
    void Add(const engine::InputFrame& frame);
    // Flushes and closes. Returns an error text, or empty.
    std::string Close();
    bool isOpen() const { return out_.is_open(); }

private:
    std::string path_;
    std::ofstream out_;
};

// The recording's seed and developer settings over a run's options; the run controls (frames,
// output, window) stay as the command line gave them.
void UseRecordedSettings(const Replay& replay, LaunchOptions& options);

}  // namespace bolubo::app
