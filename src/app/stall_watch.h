#pragma once
// Bot runs fail when the round stops getting anywhere: a round in play that has made no throw in
// 30 seconds of play is stuck (a flight that never lands, a field state that never moves on).
// The run then ends with the frame named and a replay written, so the freeze can be played again.
#include <string>

#include "app/replay_file.h"
#include "platform/input.h"

namespace bolubo::app {

// What the watch reads of the round after a frame.
struct RoundProgress {
    bool playing = false;   // in play and not paused: the time in which the player throws
    int throws = 0;
    std::string fieldState; // for the report
};

RoundProgress ReadRoundProgress();

class StallWatch {
public:
    static constexpr long long MAX_PLAY_FRAMES_WITHOUT_THROW = 30 * 60;  // 30 s at 60 frames per second
    static constexpr int EXIT_STALLED = 4;

    StallWatch(const LaunchOptions& options, bool enabled);

    // After every frame, with the input it ran on (as a replay holds it); true once the round has stalled, which has
    // then been reported.
    bool Stalled(const engine::InputFrame& input) { return Stalled(input, enabled_ ? ReadRoundProgress() : RoundProgress{}); }
    bool Stalled(const engine::InputFrame& input, const RoundProgress& progress);

    int exitCode() const { return stalled_ ? EXIT_STALLED : 0; }
    // Where the replay goes: the run's --record file (which the run writes), or one of its own
    // in the temporary directory.
    const std::string& replayPath() const { return replayPath_; }

private:
    void Report(const RoundProgress& progress);

    bool enabled_;
    bool ownReplay_;
    bool stalled_ = false;
    long long frames_ = 0;
    Replay recording_;
    std::string replayPath_;
    int lastThrows_ = -1;
    long long playFramesSinceThrow_ = 0;
};

}  // namespace bolubo::app
