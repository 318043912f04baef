// The save store with a dozen entries, as the game keeps it: Save (encryption and an atomic
// replacement of the file) and Load (reading and decrypting it on first use). Both use the key
// the first save or load of a run derived and kept, so they are timed with it kept; the
// derivation itself (PBKDF2 over the password and salt), which that first call pays, is timed
// on its own with nothing kept.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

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

// A file of N entries (a store that grew far past the game's dozen, or a hostile file): the
// load must stay linear. Beside it, the same entries added the way the store once did, searching
// the whole list for every new key, to show what the index saves.
std::string ManyEntriesPlaintext(int n) {
    std::string keys, values;
    for (int i = 0; i < n; ++i) {
        keys += (i ? ",\"Key" : "\"Key") + std::to_string(i) + "\"";
        values += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
    }
    return "{\"keys\":[" + keys + "],\"values\":[" + values + "]}";
}

void BM_LoadEntries(benchmark::State& state) {
    FilledStore store;
    const int n = static_cast<int>(state.range(0));
    std::string file = "\xEF\xBB\xBF" + SaveData::SaveDataBase::Encrypt(ManyEntriesPlaintext(n)) + "\n";
    {
        std::FILE* f = std::fopen((store.dir.path() + "/savedata.json").c_str(), "wb");
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }
    for (auto _ : state) {
        SaveData::ResetStatics();
        benchmark::DoNotOptimize(SaveData::ContainsKey("Key0"));
    }
    if (SaveData::Keys().size() != static_cast<size_t>(n)) state.SkipWithError("the file did not load whole");
    state.SetComplexityN(n);
}
BENCHMARK(BM_LoadEntries)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ListSearchAdd(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) keys.push_back("Key" + std::to_string(i));
    for (auto _ : state) {
        std::vector<std::pair<std::string, std::string>> entries;
        entries.reserve(keys.size());
        for (const std::string& k : keys) {
            if (std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == k; }) != entries.end())
                state.SkipWithError("duplicate");
            entries.emplace_back(k, k);
        }
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_ListSearchAdd)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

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
