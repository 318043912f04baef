// What one frame of play costs: the whole engine step of the real round without drawing, in
// ordinary play (the bot playing) and in the frames that do the most work: a chain search over
// a full field, an all-clear, the generator's fallback after thirty failed blocks while the
// field re-colours its groups, and a flicked pair landing.
//
// Each benchmark's time is that of one frame; the counters give the spread over every frame
// measured: median, 99th percentile and the worst one, in microseconds.
#include <benchmark/benchmark.h>

#include "round_rig.h"

namespace {

using namespace benchrig;
using bolubo::INPUT_TYPE;
using bolubo::THROW_TYPE;
using STATE = FieldManager::STATE;

// A scenario that did not go as set up measured something else: the run says so instead.
void Report(benchmark::State& state, const std::vector<double>& frames, const char* error = nullptr) {
    if (error) {
        state.SkipWithError(error);
        return;
    }
    const FrameStats s = Summarise(frames);
    state.counters["median_us"] = s.median * 1e6;
    state.counters["p99_us"] = s.p99 * 1e6;
    state.counters["max_us"] = s.max * 1e6;
    state.counters["frames"] = static_cast<double>(s.count);
}

// ---- ordinary play

// The bot plays rounds of the shipped mode; a lost round is followed by a fresh one. Its
// planning is not the game's work and stays outside the timing. The first frame of each round,
// in which every part of it starts, belongs to the scene change measured below.
void BM_PlayFrame(benchmark::State& state) {
    RoundSettings settings;
    settings.throwType = static_cast<THROW_TYPE>(state.range(0));
    settings.inputType = static_cast<INPUT_TYPE>(state.range(1));
    std::vector<double> frames;
    frames.reserve(static_cast<size_t>(state.max_iterations));
    uint32_t seed = 1;
    auto rig = std::make_unique<Rig>(settings);
    auto bot = std::make_unique<bolubo::app::Bot>(1.0f, seed);
    double worst = 0, worstUnsaved = 0;
    std::string worstAt;
    for (auto _ : state) {
        if (bot->roundOver()) {
            state.PauseTiming();
            settings.seed = ++seed;
            rig.reset();
            rig = std::make_unique<Rig>(settings);
            bot = std::make_unique<bolubo::app::Bot>(1.0f, seed);
            state.ResumeTiming();
        }
        const engine::InputFrame input = bot->Next();
        const auto* field = Rig::Field();
        const int fieldBefore = field ? static_cast<int>(field->state()) : -1;
        const long long saved = rig->SaveStamp();
        const double t = rig->TimedStep(input);
        state.SetIterationTime(t);
        if (engine::Time::frameCount() == 1) continue;
        frames.push_back(t);
        if (rig->SaveStamp() == saved) worstUnsaved = std::max(worstUnsaved, t);
        if (t > worst) {
            worst = t;
            const auto* game = Rig::Game();
            field = Rig::Field();
            worstAt = "frame " + std::to_string(engine::Time::frameCount()) + " of a round, " +
                      (game ? bolubo::ToString(game->state()) : std::string("no round")) + ", field state " +
                      std::to_string(fieldBefore) + "->" + std::to_string(field ? static_cast<int>(field->state()) : -1);
        }
    }
    Report(state, frames);
    state.counters["max_without_save_us"] = worstUnsaved * 1e6;
    state.SetLabel(std::string(Name(settings.throwType)) + "/" + Name(settings.inputType) + "; worst: " + worstAt);
}
BENCHMARK(BM_PlayFrame)
    ->ArgsProduct({{static_cast<int>(THROW_TYPE::TWO), static_cast<int>(THROW_TYPE::ONE)},
                   {static_cast<int>(INPUT_TYPE::TAP), static_cast<int>(INPUT_TYPE::FLICK)}})
    ->Iterations(30000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// ---- the heaviest frames

// The two frames of a scene change into the round, from mode select: the one whose end builds
// the round scene, and the next, in which every part of the round starts and the first rows of
// the mass are made. The time is the dearer of the two.
void BM_RoundStart(benchmark::State& state) {
    RoundSettings settings;
    std::vector<double> build, start;
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<Rig>(settings, GameData::Scene_ModeSelect);
        for (int i = 0; i < 10; ++i) rig->Step();
        engine::SceneManager::LoadScene(GameData::Scene_Main);
        state.ResumeTiming();
        const double built = rig->TimedStep();
        const double started = rig->TimedStep();
        state.SetIterationTime(std::max(built, started));
        build.push_back(built);
        start.push_back(started);
        state.PauseTiming();
        rig.reset();
        state.ResumeTiming();
    }
    Report(state, start);
    state.counters["build_max_us"] = Summarise(build).max * 1e6;
    state.counters["build_median_us"] = Summarise(build).median * 1e6;
}
BENCHMARK(BM_RoundStart)->Iterations(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A round at its first aim with the field rebuilt: rows [first, last] by `code`; a negative
// last counts back from the deepest row play allows (-1 is that row).
std::unique_ptr<Rig> RoundWithField(const RoundSettings& settings, int first, int last, int (*code)(int, int)) {
    auto rig = std::make_unique<Rig>(settings);
    rig->PlayUntilAiming();
    // The round loop stands still while the field is rebuilt and its new poins start.
    Rig::Game()->SetState(bolubo::GAME_STATE::ADS);
    rig->ClearField();
    rig->Step();
    rig->FillRows(first, last < 0 ? Rig::DeepestRow() + 1 + last : last, code);
    rig->Step();
    Rig::Game()->SetState(bolubo::GAME_STATE::PLAY);
    return rig;
}

// Ordinary aiming frames with every row above the launch row filled, the mass walking down:
// the logic of the frames whose drawing the window benchmark measures.
void BM_FullFieldAiming(benchmark::State& state) {
    RoundSettings settings;
    auto rig = RoundWithField(settings, 0, FieldData::FLICK_HEIGHT - 2, NoGroupCode);
    const int poins = (FieldData::FLICK_HEIGHT - 1) * FieldData::FIELD_WIDTH;
    std::vector<double> frames;
    for (auto _ : state) {
        const double t = rig->TimedStep();
        state.SetIterationTime(t);
        frames.push_back(t);
    }
    const char* error = rig->Aiming() ? nullptr : "the round left the aim";
    Report(state, frames, error);
    state.SetLabel(std::to_string(poins) + " poins");
}
BENCHMARK(BM_FullFieldAiming)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The chain search over the fullest field play allows, in the frame that runs it. With nothing
// to clear the throw ends there and the generator checks the field; with everything in groups
// of four the whole field is marked for clearing.
void BM_FullFieldChainSearch(benchmark::State& state) {
    const char* error = nullptr;
    const bool everythingClears = state.range(0) != 0;
    RoundSettings settings;
    std::vector<double> frames;
    int poins = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = RoundWithField(settings, 0, -1, everythingClears ? SquaresCode : NoGroupCode);
        poins = (Rig::DeepestRow() + 1) * FieldData::FIELD_WIDTH;
        Rig::Field()->SetState(STATE::CHECK_CHAIN);
        state.ResumeTiming();
        const double t = rig->TimedStep();
        state.SetIterationTime(t);
        frames.push_back(t);
        const STATE after = Rig::Field()->state();
        if (after != (everythingClears ? STATE::DELETE : STATE::CREATE)) error = "the search did not end as set up";
        state.PauseTiming();
        rig.reset();
        state.ResumeTiming();
    }
    Report(state, frames, error);
    state.SetLabel(std::to_string(poins) + " poins, " + (everythingClears ? "every poin clears" : "nothing clears"));
}
BENCHMARK(BM_FullFieldChainSearch)->Arg(0)->Arg(1)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A tap on a line block that sets off two more in its row: every poin of the chain rows goes.
// The time is the worst frame from the tap until the next throw is in hand.
void BM_AllClear(benchmark::State& state) {
    const char* error = nullptr;
    RoundSettings settings;
    std::vector<double> worst, all;
    constexpr int kRow = 9;
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = RoundWithField(settings, 0, -1, [](int r, int c) {
            if (r == kRow && (c == 1 || c == 4 || c == 7)) return static_cast<int>(FieldData::HORIZONTAL_LINE);
            return NoGroupCode(r, c);
        });
        const engine::Vec2 tap = rig->ScreenOf(FieldData::FieldPos()(kRow, 4));
        state.ResumeTiming();
        double maxFrame = 0;
        bool cleared = false;
        for (int frame = 0; frame < 3000; ++frame) {
            engine::InputFrame input;
            input.pointer = tap;
            input.pointerDown = frame == 0;
            const double t = rig->TimedStep(input);
            all.push_back(t);
            maxFrame = std::max(maxFrame, t);
            cleared = cleared || Rig::Field()->isAllDelete();
            if (frame > 2 && rig->Aiming()) break;
        }
        state.SetIterationTime(maxFrame);
        worst.push_back(maxFrame);
        if (!cleared) error = "the tap did not clear the field";
        state.PauseTiming();
        rig.reset();
        state.ResumeTiming();
    }
    Report(state, worst, error);
    state.counters["median_us"] = Summarise(all).median * 1e6;  // of every frame of the sequence
}
BENCHMARK(BM_AllClear)->Iterations(30)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Runs in the update phase of the armed frame, before the round loop: the generator's stock is
// emptied and its next block fails thirty times, so the row the field takes in this frame comes
// from the fallback snapshot. An acceptance threshold no block reaches makes every attempt fail.
class FallbackInjector : public engine::Component {
public:
    bool armed = false;
    void Update() override {
        if (!armed) return;
        armed = false;
        auto* generator = Rig::Generator();
        generator->createPattern().clear();
        auto& create = generator->createField();
        for (int y = 0; y < FieldData::CREATE_VALUE; ++y)
            for (int x = 0; x < create.cols(); ++x) create(y, x) = FieldData::NONE;
        const int width = FieldData::FIELD_WIDTH;
        FieldData::FIELD_WIDTH = 1000;
        generator->StockCreatePattern(FieldData::CREATE_VALUE);
        FieldData::FIELD_WIDTH = width;
        failedToSnapshot = generator->loopCount() == 0 && generator->createPattern().empty();
    }
    bool failedToSnapshot = false;
};

// The frame in which the mass moves down a row onto a field of groups of four, the new row
// comes from the fallback snapshot and the generator re-colours until no group is left.
void BM_GeneratorFallback(benchmark::State& state) {
    const char* error = nullptr;
    RoundSettings settings;
    std::vector<double> frames;
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = RoundWithField(settings, FieldData::CREATE_VALUE, -2, SquaresCode);
        // The mass has glided a row down: its poins stand on the slots below their cells, so
        // the measured frame moves the grid codes down and takes in a new row.
        for (int r = 0; r + 1 < FieldData::FIELD_HEIGHT; ++r)
            for (int c = 0; c < FieldData::FIELD_WIDTH; ++c)
                if (engine::GameObject* p = FieldData::Poins()(r, c).get()) {
                    const engine::Vec2 below = FieldData::FieldPos()(r + 1, c);
                    p->transform().SetPosition({below.x, below.y, 0});
                }
        Rig::Game()->SetState(bolubo::GAME_STATE::ADS);
        auto* injector = engine::GameObject::Create("FallbackInjector")->AddComponent<FallbackInjector>();
        rig->Step();
        Rig::Game()->SetState(bolubo::GAME_STATE::PLAY);
        // The round's own top-up must not refill the stock in the measured frame.
        auto* generator = Rig::Generator();
        while (generator->fps() % bolubo::PoinsGenerator::CHECK_STOCK_FPS != 0) generator->UpdateStock();
        injector->armed = true;
        state.ResumeTiming();
        const double t = rig->TimedStep();
        state.SetIterationTime(t);
        frames.push_back(t);
        state.PauseTiming();
        if (!injector->failedToSnapshot) error = "the generator did not reach its fallback";
        if (FieldData::Field()(0, 0) == FieldData::NONE) error = "no row came in from the snapshot";
        int recoloured = 0;
        for (int r = FieldData::CREATE_VALUE + 1; r < FieldData::FIELD_HEIGHT; ++r)
            for (int c = 0; c < FieldData::FIELD_WIDTH; ++c) {
                const int code = FieldData::Field()(r, c);
                recoloured += code != FieldData::NONE && code != SquaresCode(r - 1, c);
            }
        state.counters["recoloured"] = recoloured;
        rig.reset();
        state.ResumeTiming();
    }
    Report(state, frames, error);
}
BENCHMARK(BM_GeneratorFallback)->Iterations(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The frames of a flicked pair: the flight and the frame in which it touches the mass and snaps
// into the nearest empty cells. The time is the worst of them; the landing frame is reported too.
void BM_FlickedPairLanding(benchmark::State& state) {
    const char* error = nullptr;
    RoundSettings settings;
    settings.inputType = INPUT_TYPE::FLICK;
    std::vector<double> worst, landing;
    uint32_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        settings.seed = seed++;
        auto rig = RoundWithField(settings, 0, 9, NoGroupCode);
        bolubo::app::Bot bot(1.0f, settings.seed);
        state.ResumeTiming();
        double maxFrame = 0, landingFrame = -1;
        bool thrown = false;
        for (int frame = 0; frame < 2000; ++frame) {
            const STATE before = Rig::Field()->state();
            state.PauseTiming();
            const engine::InputFrame input = bot.Next();
            state.ResumeTiming();
            const double t = rig->TimedStep(input);
            const STATE after = Rig::Field()->state();
            if (before == STATE::MOVE) {
                thrown = true;
                maxFrame = std::max(maxFrame, t);
                if (after != STATE::MOVE) landingFrame = t;
            }
            if (thrown && after != STATE::MOVE) break;
        }
        state.SetIterationTime(maxFrame);
        worst.push_back(maxFrame);
        if (landingFrame < 0) error = "the pair never landed";
        landing.push_back(landingFrame);
        state.PauseTiming();
        rig.reset();
        state.ResumeTiming();
    }
    Report(state, worst, error);
    state.counters["landing_max_us"] = Summarise(landing).max * 1e6;
}
BENCHMARK(BM_FlickedPairLanding)->Iterations(40)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
