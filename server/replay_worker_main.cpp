// bolubo-replay-worker: plays one kept score-attack round, read from stdin, with the game's own
// code and the headless backend, and prints the run's summary (its state and score) on stdout.
// The leaderboard service starts it under CPU, memory and wall-clock limits.
#include <iostream>
#include <iterator>
#include <string>

#include "app/headless_driver.h"
#include "app/run.h"
#include "rules/game_data.h"
#include "shell/round_recorder.h"
#include "shell/round_replay.h"

int main() {
    using namespace bolubo;
    std::string text;
    constexpr size_t kMaxInput = 64u << 20;
    char buf[65536];
    while (std::cin.read(buf, sizeof buf) || std::cin.gcount() > 0) {
        text.append(buf, static_cast<size_t>(std::cin.gcount()));
        if (text.size() > kMaxInput) {
            std::cerr << "bolubo-replay-worker: the replay is too large\n";
            return app::kExitBadInput;
        }
    }
    std::string error;
    std::optional<RoundReplay> round = DecodeRoundReplay(text, kMaxRoundFrames, error);
    if (!round) {
        std::cerr << "bolubo-replay-worker: " << error << '\n';
        return app::kExitBadInput;
    }
    app::Replay replay;
    app::LaunchOptions& s = replay.settings;
    s.seed = round->seed;
    s.seedGiven = true;
    s.scene = GameData::Scene_Main;
    s.mode = MODE_TYPE::SCORE_ATTACK;
    s.throwType = round->throwType;
    s.inputType = round->inputType;
    s.width = round->width;
    s.ads = round->ads;
    s.language = engine::Language::Japanese;
    replay.frames = std::move(round->frames);
    replay.before = round->before;
    replay.borderLineY = round->borderLineY;

    app::LaunchOptions options;
    options.headless = true;
    options.frames = static_cast<long long>(replay.frames.size());
    app::Run run(options);
    run.UseReplay(std::move(replay));
    auto driver = app::MakeHeadlessDriver(options);
    if (auto code = run.Prepare()) return *code;
    if (auto err = driver->Open(); !err.empty()) {
        std::cerr << "bolubo-replay-worker: " << err << '\n';
        run.Finish();
        return app::kExitDriverFailed;
    }
    // Nothing is drawn: the verdict needs the simulation only.
    if (!run.Start(*driver))
        while (run.Frame({}, false)) {
        }
    const int code = run.Finish();
    driver->Close();
    return code;
}
