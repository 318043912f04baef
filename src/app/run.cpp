/*
 * Carries one run from its options to its exit code. RunGame calls Prepare, the driver's Open,
 * Start, Loop, Finish and the driver's Close in that order, and Loop calls Frame until it returns
 * false. The steps share State: started lets Frame step and Finish write a summary, over stops
 * further frames, and exitCode holds the reason. Frame takes its input from the replay, else the
 * bot, else the player, steps the engine and then checks the outcome. The engine gets pointers in
 * pixels of the run's screen; the recorder and the stall watch get them on the virtual screen.
 */
#include "app/run.h"

#include <iostream>

#include "app/bot.h"
#include "app/developer_settings.h"
#include "app/game_registry.h"
#include "app/invariants.h"
#include "app/replay_file.h"
#include "app/run_events.h"
#include "app/stall_watch.h"
#include "app/summary.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/internal/engine.h"
#include "platform/internal/input.h"
#include "rules/field_data.h"
#include "rules/game_data.h"
#include "rules/game_manager.h"

namespace bolubo::app {
namespace {

// Replays keep pointers on the virtual screen; the screen of the run may be any size.
engine::Vec2 Scale(engine::Vec2 p, float sx, float sy) { return {p.x * sx, p.y * sy}; }

// When the sizes match, the pointer skips the scaling and passes through bit for bit.
bool VirtualScreen() { return engine::Screen::width() == kReplayWidth && engine::Screen::height() == kReplayHeight; }

// On a 540 by 960 screen both factors are 0.5, so a recorded pointer at (800, 600) becomes (400,
// 300).
engine::InputFrame ToScreen(engine::InputFrame f) {
    if (!VirtualScreen())
        f.pointer = Scale(f.pointer, static_cast<float>(engine::Screen::width()) / kReplayWidth,
                          static_cast<float>(engine::Screen::height()) / kReplayHeight);
    return f;
}

// The inverse of ToScreen: on the same 540 by 960 screen (400, 300) goes back to (800, 600).
engine::InputFrame ToVirtual(engine::InputFrame f) {
    if (!VirtualScreen())
        f.pointer = Scale(f.pointer, kReplayWidth / static_cast<float>(engine::Screen::width()),
                          kReplayHeight / static_cast<float>(engine::Screen::height()));
    return f;
}

}  // namespace

struct Run::State {
    LaunchOptions options;
    Replay replay;
    bool replaying = false;
    // Set when the replay came through UseReplay, which tells Prepare not to read one from a file.
    bool replayGiven = false;
    // Index of the next replay frame to play.
    size_t replayed = 0;
    ReplayRecorder recorder;
    RunEvents events;
    std::optional<Bot> bot;
    std::optional<StallWatch> stall;
    std::optional<long long> limit;
    std::vector<std::string> fieldHashes;
    // Frames stepped so far, compared with the limit and used to space the field hashes.
    long long ran = 0;
    bool started = false, over = false, finished = false;
    int exitCode = kExitOk;
};

Run::Run(const LaunchOptions& options) : s_(std::make_unique<State>()) { s_->options = options; }
// Defined here, where State is complete: the unique_ptr cannot destroy the type that the header
// only declares.
Run::~Run() = default;

const LaunchOptions& Run::options() const { return s_->options; }

// Call before Prepare, which checks the merged options and decides whether the run is a replay.
void Run::UseReplay(Replay replay) {
    s_->replay = std::move(replay);
    s_->replayGiven = true;
    UseRecordedSettings(s_->replay, s_->options);
}

std::optional<int> Run::Prepare() {
    LaunchOptions& o = s_->options;
    auto fail = [this](const std::string& why) {
        std::cerr << "bolubo: " << why << '\n';
        s_->over = true;
        return s_->exitCode = kExitBadInput;
    };
    if (auto err = CheckRunSettings(o); !err.empty()) return fail(err);
    s_->replaying = s_->replayGiven || !o.replay.empty();
    if (s_->replaying && !s_->replayGiven) {
        if (auto err = ReadReplay(o.replay, s_->replay); !err.empty()) return fail(err);
        UseRecordedSettings(s_->replay, o);
    }
    // Opened after a replay's settings have been merged, so that recording a replayed run writes
    // the settings it really runs with.
    if (!o.record.empty()) {
        // The replay starts in the language this run starts in, whatever the machine it plays on.
        LaunchOptions recorded = o;
        recorded.language = o.language.value_or(SystemLanguage(o));
        if (auto err = s_->recorder.Open(o.record, recorded); !err.empty()) return fail(err);
    }
    return std::nullopt;
}

std::optional<int> Run::Start(Driver& driver) {
    const LaunchOptions& o = s_->options;
    auto fail = [this](const std::string& why, int code) {
        std::cerr << "bolubo: " << why << '\n';
        s_->over = true;
        return s_->exitCode = code;
    };
    if (s_->over) return s_->exitCode;
    try {
        // Seeded before the scenes are registered and the first one boots, so that what they draw
        // from engine::Random follows the run's seed.
        engine::Random::Seed(static_cast<uint32_t>(o.seed));
        ApplyDeveloperSettings(o);
        RegisterGame();
        // Must come before the lookup below, so that --scene can also name one of the driver's
        // scenes.
        driver.RegisterScenes();
        const std::string first = o.scene.empty() ? GameData::Scene_Splash : o.scene;
        if (!engine::SceneManager::IsRegistered(first)) return fail("no scene named " + first, kExitBadInput);
        if (s_->replaying && s_->replay.borderLineY) FieldData::BORDER_LINE_Y = *s_->replay.borderLineY;
        engine::Runtime::Boot(first);
        // Feeds the input alone, without a step, so this frame is neither counted in ran nor
        // recorded.
        if (s_->replaying && s_->replay.before) engine::AdvanceInput(ToScreen(*s_->replay.before));
    } catch (const std::exception& e) {
        return fail(std::string("start-up failed: ") + e.what(), kExitDriverFailed);
    }
    if (o.bot && !s_->replaying) s_->bot.emplace(o.botSkill, static_cast<uint32_t>(o.seed), o.botSendScore);
    s_->stall.emplace(o, s_->bot.has_value());
    // --frames wins over the driver's limit. When both are empty, no frame count ends the run.
    s_->limit = o.frames ? o.frames : driver.defaultFrameLimit();
    s_->started = true;
    return std::nullopt;
}

bool Run::Frame(const engine::InputFrame& live, bool draw) {
    State& s = *s_;
    if (s.over || !s.started) return false;
    // Tested before stepping: with --frames 3 the fourth call returns false and leaves the engine
    // as it was.
    if ((s.limit && s.ran >= *s.limit) || engine::Application::quitRequested()) {
        s.over = true;
        return false;
    }
    engine::InputFrame input = live;
    if (s.replaying) {
        if (s.replayed >= s.replay.frames.size()) {
            s.over = true;
            return false;
        }
        input = ToScreen(s.replay.frames[s.replayed++]);
    } else if (s.bot) {
        // With --frames given, the bot plays on past the end of its round until the limit.
        if (s.bot->roundOver() && !s.options.frames) {
            s.over = true;
            return false;
        }
        input = s.bot->Next();
    }
    const engine::InputFrame recorded = ToVirtual(input);
    // Added before the step, so that the input of a frame whose step throws has already reached
    // the recorder.
    if (s.recorder.isOpen()) s.recorder.Add(recorded);
    engine::Runtime::Step(input, draw);
    ++s.ran;
    // Returns true although the run is over, because this frame was stepped; the next call returns
    // false. Events, hashes and invariants are skipped for it.
    if (s.stall->Stalled(recorded)) {
        s.exitCode = s.stall->exitCode();
        s.over = true;
        return true;
    }
    if (s.options.events) s.events.Watch(engine::Time::frameCount());
    // ran is already counted up, so an interval of 60 gives hashes after frames 60, 120 and so on,
    // with none for the start.
    if (s.options.fieldHashes && s.ran % *s.options.fieldHashes == 0) s.fieldHashes.push_back(FieldHash());
    // The field's grids outlive their round: they hold a live field only from the round's start until its
    // scene goes (the score screen, or a new round's first frame, still sees the last one).
    const GameManager* round = GameManager::TryInstance();
    if (s.options.checkInvariants && round && round->started()) {
        if (auto problems = CheckInvariants(); !problems.empty()) {
            for (const auto& p : problems) std::cerr << "bolubo: frame " << engine::Time::frameCount() << ": " << p << '\n';
            s.exitCode = kExitInvariant;
            s.over = true;
        }
    }
    return true;
}

int Run::Finish() {
    State& s = *s_;
    // A second call returns the same code without another shutdown or summary.
    if (s.finished) return s.exitCode;
    s.finished = true;
    s.over = true;
    std::string summary;
    // Built before the engine shuts down and printed after. A broken invariant leaves it out,
    // while a stalled run still gets one. The null pointers stand for lists that were not asked
    // for.
    if (s.started && s.exitCode != kExitInvariant)
        summary = HeadlessSummaryJson(s.ran, static_cast<uint32_t>(s.options.seed),
                                      {s.options.listButtons, s.options.events ? &s.events.events() : nullptr,
                                       s.options.fieldHashes ? &s.fieldHashes : nullptr});
    if (auto err = s.recorder.Close(); !err.empty()) {
        std::cerr << "bolubo: " << err << '\n';
        // A failed recording changes only a successful exit code; a stall or a broken invariant
        // keeps its own.
        if (s.exitCode == kExitOk) s.exitCode = kExitBadInput;
    }
    // Every path shuts the engine down here: left to static destruction, the scenes would be
    // freed after the registries their objects unregister from.
    engine::Runtime::Shutdown();
    if (!summary.empty()) std::cout << summary << std::endl;
    return s.exitCode;
}

int RunGame(const LaunchOptions& options, Driver& driver) {
    // On the heap: the browser's driver goes on stepping the run from the page's animation
    // callback after its Loop has returned.
    auto owned = std::make_unique<Run>(options);
    Run& run = *owned;
    // The driver is not open yet, so there is nothing for Finish or Close to undo.
    if (auto code = run.Prepare()) return *code;
    if (auto err = driver.Open(); !err.empty()) {
        std::cerr << "bolubo: " << err << '\n';
        // Shuts the engine down before the driver closes, as on the normal path. No summary is
        // printed, since the run never started.
        run.Finish();
        driver.Close();
        return kExitDriverFailed;
    }
    // Start returns nothing when all went well. After a failed start the loop is skipped, and
    // Finish returns the code that Start stored.
    if (!run.Start(driver)) {
        driver.Loop(run);
        if (driver.KeepsRunAfterLoop()) {
            // Gives up ownership without destroying the run. Neither Finish nor Close is called
            // here, as the run is still going.
            owned.release();  // the driver's to finish
            return kExitOk;
        }
    }
    const int code = run.Finish();
    const int driverCode = driver.Close();
    // The run's own failure comes first; the driver's code shows only when the run ended well.
    return code != kExitOk ? code : driverCode;
}

}  // namespace bolubo::app
