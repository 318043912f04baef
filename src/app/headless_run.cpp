/*
 * Plays one run from options to exit code. Settings are fixed first, then the engine boots, then
 * the loop feeds each frame from the replay, the bot or an empty input, and the optional checks
 * look at the state after the step. Code 2 means the run could not start and 3 a broken invariant;
 * otherwise StallWatch supplies the code.
 */
#include "app/headless_run.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

#include "app/bot.h"
#include "app/developer_settings.h"
#include "app/game_registry.h"
#include "app/invariants.h"
#include "app/replay_file.h"
#include "app/run_events.h"
#include "app/stall_watch.h"
#include "app/summary.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/log.h"
#include "rules/game_data.h"

namespace bolubo::app {
namespace {

// A save directory of the run's own, so that every run starts from the same state.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bolubo-run-XXXXXX").string();
        // On failure path_ stays empty, and the destructor then has nothing to remove.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

constexpr long long kDefaultFrames = 60 * 60 * 10;  // ten minutes of play

}  // namespace

int RunHeadless(const LaunchOptions& given) {
    engine::Log::SetConsoleEnabled(given.verbose);
    LaunchOptions options = given;
    Replay replay;
    const bool replaying = !options.replay.empty();
    if (replaying) {
        if (auto err = ReadReplay(options.replay, replay); !err.empty()) {
            std::cerr << "bolubo: " << err << '\n';
            return 2;
        }
        UseRecordedSettings(replay, options);
        const auto recordedFrames = static_cast<long long>(replay.frames.size());
        // With 3000 recorded frames, a limit of 5000 gives 3000 and a limit of 1000 stops the
        // replay early.
        options.frames = options.frames > 0 ? std::min(options.frames, recordedFrames) : recordedFrames;
    }

    // Declared before the backend, so it is destroyed after it. A data directory from the options
    // is used in its place and stays after the run.
    ScratchDir scratch;
    engine::headless::Backend backend;
    backend.device.filesDir = !options.dataDir.empty() ? options.dataDir : scratch.path();
    backend.device.versionCode = BOLUBO_VERSION_CODE;
    backend.device.versionName = BOLUBO_VERSION;

    // Seeded before anything boots, so that random draws made during start-up repeat as well.
    engine::Random::Seed(options.seed);
    ApplyDeveloperSettings(options);
    RegisterGame();
    const std::string first = options.scene.empty() ? GameData::Scene_Splash : options.scene;
    if (!engine::SceneManager::IsRegistered(first)) {
        std::cerr << "bolubo: no scene named " << first << '\n';
        return 2;
    }
    engine::Runtime::Boot(first);

    Replay recording;
    // Taken after a replay's settings are merged in, so a recording made from a replay carries the
    // settings that really ran.
    recording.settings = options;
    RunEvents events;
    std::optional<Bot> bot;
    // A replay already supplies the input, so the bot option is ignored then.
    if (options.bot && !replaying) bot.emplace(options.botSkill, options.seed);
    StallWatch stall(options, bot.has_value());
    const long long frames = options.frames > 0 ? options.frames : kDefaultFrames;
    long long ran = 0;
    for (; ran < frames && !engine::Application::quitRequested(); ++ran) {
        engine::InputFrame input;
        if (replaying) input = replay.frames[static_cast<size_t>(ran)];
        else if (bot) {
            // The end of the round ends the run only when no frame limit was given; with one, the
            // bot keeps going up to the limit.
            if (bot->roundOver() && options.frames <= 0) break;
            input = bot->Next();
        }
        // Stored before the step, so the input of a frame that stalls is in the recording too.
        if (!options.record.empty()) recording.frames.push_back(input);
        backend.Step(input);
        // The break skips the loop's own increment, hence the one here.
        if (stall.Stalled(input)) { ++ran; break; }  // the stalled frame counts as run
        if (options.events) events.Watch(engine::Time::frameCount());
        if (options.checkInvariants) {
            // All problems of the frame are printed before the run stops.
            if (auto problems = CheckInvariants(); !problems.empty()) {
                for (const auto& p : problems) std::cerr << "bolubo: frame " << engine::Time::frameCount() << ": " << p << '\n';
                return 3;
            }
        }
    }
    // Built before Shutdown and printed after it.
    const std::string summary =
        HeadlessSummaryJson(ran, options.seed, options.listButtons, options.events ? &events.events() : nullptr);
    if (!options.record.empty()) {
        // A recording that cannot be written is reported but does not change the exit code.
        if (auto err = WriteReplay(options.record, recording); !err.empty()) std::cerr << "bolubo: " << err << '\n';
    }
    engine::Runtime::Shutdown();
    std::cout << summary << std::endl;
    return stall.exitCode();
}

}  // namespace bolubo::app
