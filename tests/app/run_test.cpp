// Whole runs through the launcher's one start-up and frame step, with a driver of the test's
// own wrapped around the headless one.
#include <gtest/gtest.h>

#include <functional>

#include "app/headless_driver.h"
#include "app/replay_file.h"
#include "app/run.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/internal/camera.h"
#include "platform/internal/engine.h"
#include "rules/field_data.h"
#include "rules/game_data.h"
#include "shell/save_data.h"
#include "support/scratch_dir.h"

namespace {

using bolubo::FieldData;
using namespace bolubo::app;

// The headless driver with a say in each frame: `before(frame)` runs ahead of the frame with
// that index and gives the player's input.
class ProbeDriver final : public Driver {
public:
    ProbeDriver(const LaunchOptions& o, std::function<engine::InputFrame(long long)> before)
        : inner_(MakeHeadlessDriver(o)), before_(std::move(before)) {}
    std::string Open() override { return inner_->Open(); }
    void Loop(Run& run) override {
        for (long long frame = 0; run.Frame(before_(frame), true); ++frame) {
        }
    }
    int Close() override { return inner_->Close(); }
    std::optional<long long> defaultFrameLimit() const override { return inner_->defaultFrameLimit(); }

private:
    std::unique_ptr<Driver> inner_;
    std::function<engine::InputFrame(long long)> before_;
};

class RunTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        FieldData::ResetStatics();
        bolubo::GameData::ResetStatics();
        bolubo::SaveData::ResetStatics();
    }
    LaunchOptions Round(long long frames) {
        LaunchOptions o;
        o.scene = bolubo::GameData::Scene_Main;
        o.frames = frames;
        o.dataDir = scratch_.path().string();
        o.checkInvariants = true;
        return o;
    }
    test_support::ScratchDir scratch_;
};

TEST_F(RunTest, ABrokenInvariantEndsTheRunWithCodeThreeAndTheEngineShutDown) {
    ProbeDriver driver(Round(600), [](long long frame) {
        // A poin code in the bottom row, where no poin may stand and no object stands for it.
        if (frame == 120) FieldData::Field()(FieldData::FIELD_HEIGHT - 1, 4) = FieldData::RED;
        return engine::InputFrame{};
    });
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunGame(Round(600), driver), kExitInvariant);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("frame 121: a poin stands in the bottom row"), std::string::npos) << err;
    EXPECT_EQ(out, "") << "a failed run prints no summary";
    // Left to static destruction, the scenes would outlive the registries they unregister from.
    EXPECT_EQ(engine::SceneManager::activeScene(), nullptr);
    EXPECT_TRUE(engine::Runtime::AllObjects().empty());
}

TEST_F(RunTest, ThePlayersInputIsRecordedOnTheVirtualScreenAndReplayedOnTheRunsScreen) {
    // The screen of a half-size window: the recording holds the pointer at full size.
    const engine::Vec2 live{135, 250};
    const std::string path = scratch_.file("run.replay").string();
    LaunchOptions recording = Round(30);
    recording.record = path;
    ProbeDriver recorder(recording, [live](long long frame) {
        engine::SetScreenSize(540, 960);
        engine::InputFrame f;
        f.pointerDown = frame % 2 == 0;
        f.pointer = live;
        return f;
    });
    testing::internal::CaptureStdout();
    ASSERT_EQ(RunGame(recording, recorder), kExitOk);
    const std::string recordedSummary = testing::internal::GetCapturedStdout();

    Replay replay;
    ASSERT_EQ(ReadReplay(path, replay), "");
    ASSERT_EQ(replay.frames.size(), 30u);
    EXPECT_EQ(replay.frames[0].pointer, (engine::Vec2{270, 500}));
    EXPECT_TRUE(replay.frames[0].pointerDown);
    EXPECT_FALSE(replay.frames[1].pointerDown);

    // Played back on the same small screen, the game sees the pointer where the player had it.
    Reset();
    LaunchOptions playing = Round(1000);
    playing.replay = path;
    ProbeDriver player(playing, [](long long) {
        engine::SetScreenSize(540, 960);
        return engine::InputFrame{};
    });
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunGame(playing, player), kExitOk);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), recordedSummary) << "the replay ends with the recording, at the same state";
}

}  // namespace
