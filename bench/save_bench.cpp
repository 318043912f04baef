// The save store with a dozen entries, as the game keeps it: Save (encryption and an atomic
// replacement of the file) and Load (reading and decrypting it on first use). Both use the key
// the first save or load of a run derived and kept, so they are timed with it kept; the
// derivation itself (PBKDF2 over the password and salt), which that first call pays, is timed
// on its own with nothing kept.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/crypto.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/log.h"
#include "round_rig.h"
#include "rules/game_data.h"
#include "shell/save_data.h"

namespace {

using bolubo::GameData;
using bolubo::SaveData;

// A store like a player's after some rounds: settings, levels reached, scores, the name.
struct FilledStore {
    FilledStore() {
        engine::Log::SetConsoleEnabled(false);
        benchrig::ResetGame();
        GameData::Settings().filesDir = dir.path();
        const char* keys[] = {"BGM", "SE", "FirstStart", "VersionCode", "NormalLevel", "ExpertLevel", "HighScore",
                              "PlayerName", "PlayerId", "StageClear_1", "StageClear_2", "RankTime"};
        for (int n = 0; n < 12; ++n) SaveData::SetString(keys[n], std::to_string(1000 + 37 * n) + (n == 7 ? "ポイン名人" : ""));
        if (!SaveData::Save()) throw std::runtime_error("the store could not be saved");
    }
    ~FilledStore() { benchrig::ResetGame(); }
    engine::headless::Backend backend;
    benchrig::ScratchDir dir;
};

void BM_Save(benchmark::State& state) {
    FilledStore store;
    int i = 0;
    for (auto _ : state) {
        SaveData::SetInt("HighScore", ++i);
        if (!SaveData::Save()) state.SkipWithError("Save failed");
    }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

// A fresh run reading the file: the store is dropped, the next read loads it.
void BM_Load(benchmark::State& state) {
    FilledStore store;
    for (auto _ : state) {
        SaveData::ResetStatics();
        benchmark::DoNotOptimize(SaveData::GetInt("HighScore"));
    }
    if (SaveData::GetInt("HighScore") != 1000 + 37 * 6) state.SkipWithError("the file did not load back");
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

// Two passwords taken in turn, so each derivation finds the other one kept and does the whole work.
void BM_KeyDerivation(benchmark::State& state) {
    FilledStore store;
    const std::string other = SaveData::PASSWORD() + "-other";
    const std::string* passwords[] = {&SaveData::PASSWORD(), &other};
    size_t turn = 0;
    for (auto _ : state) {
        if (!SaveData::SaveDataBase::CreateEncryptAlgorithm(*passwords[++turn % 2])) state.SkipWithError("no key derived");
    }
}
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
