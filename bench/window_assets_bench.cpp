// Start-up cost of the generated art and sound: what the window backend does before the first
// frame (paint every sprite, synthesise the effects) and what it does beside it (the music).
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets/catalogue.h"
#include "platform/sdl/art/painter.h"
#include "platform/sdl/synth/synth.h"

namespace {

std::vector<const engine::assets::SpriteEntry*> AllSprites() {
    std::vector<const engine::assets::SpriteEntry*> out;
    for (const auto& e : engine::assets::SpriteCatalogue()) out.push_back(&e);
    return out;
}

unsigned Threads(const benchmark::State& state) {
    return state.range(1) == 0 ? std::max(1u, std::thread::hardware_concurrency()) : static_cast<unsigned>(state.range(1));
}

// range(0): density in quarters (2 = the 540 x 960 window, 4 = a 1080 x 1920 screen);
// range(1): worker threads, 0 for one per core.
void BM_PaintAllSprites(benchmark::State& state) {
    const auto sprites = AllSprites();
    const double density = static_cast<double>(state.range(0)) / 4.0;
    for (auto _ : state) benchmark::DoNotOptimize(engine::sdl::art::PaintAll(sprites, density, Threads(state)));
    state.counters["sprites"] = static_cast<double>(sprites.size());
}
BENCHMARK(BM_PaintAllSprites)->Args({2, 1})->Args({2, 0})->Args({4, 1})->Args({4, 0})->Unit(benchmark::kMillisecond);

std::vector<engine::assets::ClipEntry> Clips(bool music) {
    std::vector<engine::assets::ClipEntry> out;
    for (const auto& c : engine::assets::AudioCatalogue())
        if (c.music == music) out.push_back(c);
    return out;
}

// The twelve effects: the window waits for these before the game boots.
void BM_SynthesiseEffects(benchmark::State& state) {
    const auto clips = Clips(false);
    for (auto _ : state) benchmark::DoNotOptimize(engine::sdl::synth::RenderAll(clips, Threads(state)));
}
BENCHMARK(BM_SynthesiseEffects)->Args({0, 1})->Args({0, 0})->Unit(benchmark::kMillisecond);

// The four music tracks: rendered on worker threads while the game already runs.
void BM_SynthesiseMusic(benchmark::State& state) {
    const auto clips = Clips(true);
    for (auto _ : state) benchmark::DoNotOptimize(engine::sdl::synth::RenderAll(clips, Threads(state)));
}
BENCHMARK(BM_SynthesiseMusic)->Args({0, 1})->Args({0, 2})->Unit(benchmark::kMillisecond)->Iterations(3);


// Each sprite painted alone at the 540 x 960 window's density: what a sprite painted when it is
// first drawn costs that frame. Reported: the dearest sprite, and the dearest of each family.
void BM_PaintEachSprite(benchmark::State& state) {
    const auto sprites = AllSprites();
    std::map<int, double> worstOfKind;
    double worst = 0;
    std::string worstName;
    for (auto _ : state) {
        for (const auto* e : sprites) {
            const auto from = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(engine::sdl::art::Paint(*e, 0.5));
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
            double& w = worstOfKind[static_cast<int>(e->kind)];
            w = std::max(w, ms);
            if (ms > worst) {
                worst = ms;
                worstName = e->name;
            }
        }
    }
    state.counters["worst_ms"] = worst;
    for (const auto& [kind, ms] : worstOfKind) state.counters["kind_" + std::to_string(kind) + "_ms"] = ms;
    state.SetLabel("dearest: " + worstName);
}
BENCHMARK(BM_PaintEachSprite)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
