// The progress check of bot runs: play time without a throw, what counts as play, and the replay
// it leaves behind.
#include <gtest/gtest.h>

#include <vector>

#include "app/stall_watch.h"
#include "support/scratch_dir.h"

namespace bolubo::app {
namespace {

// Script lengths are written in terms of this limit. The fixed stretches of 200, 300 and 400
// frames in the freeze case must stay below it, or the watch would report earlier than expected.
constexpr long long kLimit = StallWatch::MAX_PLAY_FRAMES_WITHOUT_THROW;

// A stretch of frames with the same progress.
struct Stretch {
    long long frames;
    bool playing;
    // The throw count the game shows during the whole stretch, not the number of throws made in
    // it: {300, true, 1} is 300 frames with the count standing at 1.
    int throws;
};

// Frames run until the watch reports, or -1.
long long RunUntilStalled(StallWatch& watch, const std::vector<Stretch>& script) {
    long long frame = 0;
    for (const Stretch& s : script)
        for (long long i = 0; i < s.frames; ++i) {
            // Counted before the call, so the reporting frame is included and a round without a
            // throw stalls at exactly kLimit.
            ++frame;
            if (watch.Stalled({}, {s.playing, s.throws, "FLICK"})) return frame;
        }
    return -1;
}

TEST(StallWatch, ThirtySecondsOfPlayWithoutAThrowFailTheRun) {
    struct Case {
        const char* what;
        std::vector<Stretch> script;
        long long stalledAt;  // -1: never
    };
    // A changed throw count starts the count of frames again, and the frame that brings the change
    // is the first of the new count: after 200 + 300 + 400 frames the freeze begins at frame 901
    // and is reported at 900 + kLimit. A drop from 7 to 0 is a change too. Frames that are not
    // play neither add nor reset, so a single playing frame after the long pause completes the
    // limit.
    const Case cases[] = {
        {"a round that never throws", {{kLimit + 100, true, 0}}, kLimit},
        {"a freeze after a few throws", {{200, true, 0}, {300, true, 1}, {400, true, 2}, {kLimit + 10, true, 3}}, 900 + kLimit},
        {"throws just in time", {{kLimit - 1, true, 0}, {kLimit - 1, true, 1}, {kLimit - 1, true, 2}}, -1},
        {"paused, banners and the tap prompt are not play",
         {{kLimit - 1, true, 4}, {10 * kLimit, false, 4}, {1, true, 4}},
         kLimit - 1 + 10 * kLimit + 1},
        {"a new round starts its own count", {{kLimit - 1, true, 7}, {kLimit - 1, true, 0}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::ScratchDir dir;
        LaunchOptions options;
        options.record = dir.file("run.replay").string();
        StallWatch watch(options, true);
        EXPECT_EQ(RunUntilStalled(watch, c.script), c.stalledAt);
        EXPECT_EQ(watch.exitCode(), c.stalledAt < 0 ? 0 : StallWatch::EXIT_STALLED);
    }
}

TEST(StallWatch, OnlyWatchesWhenAskedTo) {
    LaunchOptions options;
    StallWatch watch(options, false);
    EXPECT_EQ(RunUntilStalled(watch, {{10 * kLimit, true, 0}}), -1);
    EXPECT_EQ(watch.exitCode(), 0);
}

// Every frame reports play with the throw count fixed at 5, so the stall is certain. The pointer
// is pressed on odd frames only, which lets the replay's frame 1 prove that input was kept and in
// order.
TEST(StallWatch, AStallLeavesAReplayOfEveryFrameWithTheRunsSettings) {
    struct Case {
        const char* what;
        bool recordGiven;
    };
    for (const Case c : {Case{"to the --record file", true}, Case{"to a file of its own", false}}) {
        SCOPED_TRACE(c.what);
        test_support::ScratchDir dir;
        LaunchOptions options;
        options.seed = 424242;
        options.throwType = THROW_TYPE::ONE;
        options.inputType = INPUT_TYPE::FLICK;
        if (c.recordGiven) options.record = dir.file("run.replay").string();
        StallWatch watch(options, true);
        engine::InputFrame pressed;
        pressed.pointerDown = true;
        pressed.pointer = {100, 200};
        long long frames = 0;
        while (!watch.Stalled(frames % 2 ? pressed : engine::InputFrame{}, {true, 5, "MOVE"})) ++frames;
        // The loop leaves before counting the frame that reported the stall. Adding it makes
        // frames the number of calls to Stalled, which the replay must match.
        ++frames;
        if (c.recordGiven) {
            // The run's own recording is the replay; the watch leaves that file to it.
            EXPECT_EQ(watch.replayPath(), options.record);
            // No run is recording in this test, so a file here could only have come from the
            // watch.
            EXPECT_FALSE(std::filesystem::exists(options.record));
            continue;
        }
        Replay replay;
        ASSERT_EQ(ReadReplay(watch.replayPath(), replay), "");
        EXPECT_EQ(static_cast<long long>(replay.frames.size()), frames);
        EXPECT_EQ(replay.settings.seed, 424242u);
        EXPECT_EQ(replay.settings.throwType, THROW_TYPE::ONE);
        EXPECT_EQ(replay.settings.inputType, INPUT_TYPE::FLICK);
        EXPECT_TRUE(replay.frames[1].pointerDown);
        EXPECT_EQ(replay.frames[1].pointer.y, 200);
        // With no record path given, the replay is not placed in this test's scratch directory, so
        // it is removed by hand.
        std::filesystem::remove(watch.replayPath());
    }
}

}  // namespace
}  // namespace bolubo::app
