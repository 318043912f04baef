// What the enemy-row generator costs the frame it runs on: a typical stock top-up, and the
// worst case, a call in which every attempt fails until the thirtieth takes the snapshot.
#include <benchmark/benchmark.h>

#include "pieces/poins_generator.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/internal/engine.h"
#include "platform/log.h"
#include "rules/field_data.h"
#include "rules/game_data.h"

namespace {

using bolubo::FieldData;
using bolubo::PoinsGenerator;

// A booted headless scene holding one generator after its round start.
struct Round {
    explicit Round(bolubo::MODE_TYPE mode) {
        engine::Log::SetConsoleEnabled(false);
        engine::Runtime::Shutdown();
        FieldData::ResetStatics();
        bolubo::GameData::ResetStatics();
        bolubo::GameData::ModeType = mode;
        engine::Random::Seed(2024);
        engine::SceneManager::Register("Bench", [this](engine::Scene& scene) {
            generator = engine::GameObject::Create("PoinsGenerator", &scene)->AddComponent<PoinsGenerator>();
        });
        engine::Runtime::Boot("Bench");
        FieldData::Initialize();
        generator->Begin();
    }
    ~Round() { engine::Runtime::Shutdown(); }
    engine::headless::Backend backend;
    PoinsGenerator* generator = nullptr;
};

// One frame's top-up, with the field taking patterns so the stock never fills up. Four of
// every five updates only count; the fifth generates a block.
void BM_UpdateStockTypical(benchmark::State& state) {
    Round round(static_cast<bolubo::MODE_TYPE>(state.range(0)));
    auto& stock = round.generator->createPattern();
    for (auto _ : state) {
        round.generator->UpdateStock();
        if (stock.size() >= PoinsGenerator::MAX_STOCK - 1) stock.pop_front();
    }
    state.SetLabel(bolubo::ToString(static_cast<bolubo::MODE_TYPE>(state.range(0))));
}
BENCHMARK(BM_UpdateStockTypical)->Arg(static_cast<int>(bolubo::MODE_TYPE::NORMAL))->Arg(static_cast<int>(bolubo::MODE_TYPE::EXPERT));

// The generating update alone: one accepted block, with its retries.
void BM_GenerateOneBlock(benchmark::State& state) {
    Round round(bolubo::MODE_TYPE::NORMAL);
    auto& stock = round.generator->createPattern();
    for (auto _ : state) {
        const size_t before = stock.size();
        do {
            for (int y = 0; y < FieldData::CREATE_VALUE; ++y)
                for (int x = 0; x < round.generator->createField().cols(); ++x) round.generator->createField()(y, x) = FieldData::NONE;
            round.generator->StockCreatePattern(FieldData::CREATE_VALUE);
        } while (stock.size() == before);
        stock.pop_front();
    }
}
BENCHMARK(BM_GenerateOneBlock);

// Worst case: an acceptance threshold no block reaches, so the call makes all thirty attempts
// and copies the snapshot.
void BM_UpdateStockThirtyFailures(benchmark::State& state) {
    Round round(bolubo::MODE_TYPE::EXPERT);
    for (auto _ : state) {
        FieldData::FIELD_WIDTH = 1000;
        for (int y = 0; y < FieldData::CREATE_VALUE; ++y)
            for (int x = 0; x < round.generator->createField().cols(); ++x) round.generator->createField()(y, x) = FieldData::NONE;
        round.generator->StockCreatePattern(FieldData::CREATE_VALUE);
        FieldData::FIELD_WIDTH = 9;
    }
    if (round.generator->loopCount() != 0) state.SkipWithError("the call did not reach the snapshot");
}
BENCHMARK(BM_UpdateStockThirtyFailures);

}  // namespace

BENCHMARK_MAIN();
