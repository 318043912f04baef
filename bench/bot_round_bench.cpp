// Frames simulated per second by the headless bot over whole runs: from start-up through the
// title and mode select into a round, played until the game-over pop-up has stood for two
// seconds or ten minutes of play have passed (the launcher's own bound), bot included. Times
// are CPU seconds of the thread; the manual time of an iteration is one whole run.
#include <benchmark/benchmark.h>

#include "round_rig.h"

namespace {

using namespace benchrig;
using bolubo::INPUT_TYPE;
using bolubo::THROW_TYPE;

constexpr long long kFrameBound = 60 * 60 * 10;

// Arguments: throw type, input type, bot skill in percent.
void BM_BotRun(benchmark::State& state) {
    RoundSettings settings;
    settings.throwType = static_cast<THROW_TYPE>(state.range(0));
    settings.inputType = static_cast<INPUT_TYPE>(state.range(1));
    const float skill = static_cast<float>(state.range(2)) / 100.0f;
    long long frames = 0, rounds = 0, finished = 0;
    double seconds = 0, worst = 0, worstUnsaved = 0;
    std::string worstAt;
    for (auto _ : state) {
        settings.seed = static_cast<uint32_t>(++rounds);
        Rig rig(settings, GameData::Scene_Splash);
        bolubo::app::Bot bot(skill, settings.seed);
        const double start = ThreadSeconds();
        long long ran = 0;
        for (; ran < kFrameBound && !bot.roundOver(); ++ran) {
            const engine::InputFrame input = bot.Next();
            const long long saved = rig.SaveStamp();
            const double t = rig.TimedStep(input);
            if (rig.SaveStamp() == saved) worstUnsaved = std::max(worstUnsaved, t);
            if (t > worst) {
                worst = t;
                const auto* scene = engine::SceneManager::activeScene();
                const auto* game = Rig::Game();
                worstAt = std::string(scene ? scene->name() : "no scene") + " frame " + std::to_string(ran + 1) +
                          (game ? std::string(" ") + bolubo::ToString(game->state()) : std::string());
            }
        }
        const double spent = ThreadSeconds() - start;
        state.SetIterationTime(spent);
        seconds += spent;
        frames += ran;
        finished += bot.roundOver();
    }
    state.counters["frames_per_s"] = static_cast<double>(frames) / seconds;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["rounds_lost"] = static_cast<double>(finished);
    state.counters["worst_frame_us"] = worst * 1e6;
    state.counters["worst_without_save_us"] = worstUnsaved * 1e6;
    state.SetLabel(std::string(Name(settings.throwType)) + "/" + Name(settings.inputType) + " skill " +
                   std::to_string(state.range(2)) + "%; worst frame: " + worstAt);
}
BENCHMARK(BM_BotRun)
    ->ArgsProduct({{static_cast<int>(THROW_TYPE::TWO), static_cast<int>(THROW_TYPE::ONE)},
                   {static_cast<int>(INPUT_TYPE::TAP), static_cast<int>(INPUT_TYPE::FLICK)},
                   {100, 0}})
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
