#pragma once
// The real round scene of the game on the headless backend, for timing frames: booted as
// `--headless --scene 07_Main` boots it, driven one frame at a time, with helpers that put the
// field into the states whose frames cost the most.
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/bot.h"
#include "app/game_registry.h"
#include "pieces/poins_generator.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/internal/engine.h"
#include "platform/log.h"
#include "rules/field_data.h"
#include "rules/field_manager.h"
#include "rules/game_data.h"
#include "rules/game_manager.h"
#include "shell/save_data.h"

namespace benchrig {

using bolubo::FieldData;
using bolubo::FieldManager;
using bolubo::GameData;
using Clock = std::chrono::steady_clock;

inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct RoundSettings {
    bolubo::THROW_TYPE throwType = bolubo::THROW_TYPE::TWO;
    bolubo::INPUT_TYPE inputType = bolubo::INPUT_TYPE::TAP;
    bolubo::MODE_TYPE mode = bolubo::MODE_TYPE::NORMAL;
    uint32_t seed = 1;
};

inline const char* Name(bolubo::THROW_TYPE t) { return t == bolubo::THROW_TYPE::TWO ? "pair" : "single"; }
inline const char* Name(bolubo::INPUT_TYPE i) { return i == bolubo::INPUT_TYPE::FLICK ? "flick" : "tap"; }

// Game statics that outlive a scene: back to a fresh run.
inline void ResetGame() {
    engine::Runtime::Shutdown();
    FieldData::ResetStatics();
    GameData::ResetStatics();
    bolubo::SaveData::ResetStatics();
}

// A save directory of the rig's own, so that every rig starts from no save file.
class ScratchDir {
public:
    ScratchDir() {
        static int serial = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("bolubo-bench-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// Every cell emptied; the poins go at the end of the next frame.
inline void ClearField() {
    auto& field = FieldData::Field();
    auto& poins = FieldData::Poins();
    for (int r = 0; r < field.rows(); ++r)
        for (int c = 0; c < field.cols(); ++c) {
            if (engine::GameObject* p = poins(r, c).get()) engine::Destroy(p);
            poins(r, c).reset();
            field(r, c) = FieldData::NONE;
        }
}

// Rows [first, last] filled with the codes of `code(row, column)` (NONE leaves a cell
// empty), every poin standing exactly on its slot.
inline void FillRows(int first, int last, const std::function<int(int, int)>& code) {
    auto* generator = bolubo::PoinsGenerator::TryInstance();
    if (!generator) throw std::runtime_error("no generator in the round");
    for (int r = first; r <= last; ++r)
        for (int c = 0; c < FieldData::FIELD_WIDTH; ++c) {
            const int k = code(r, c);
            if (k == FieldData::NONE) continue;
            generator->SetFieldPoins(r, c, k);
            if (engine::GameObject* p = FieldData::Poins()(r, c).get()) {
                const engine::Vec2 slot = FieldData::FieldPos()(r, c);
                p->transform().SetPosition({slot.x, slot.y, 0});
            }
        }
}

// The deepest row the field can hold in play: one more row sinks ten poins below the
// game-over line.
inline int DeepestRow() {
    int row = 0;
    while (row + 1 < FieldData::FIELD_HEIGHT && FieldData::FieldPos()(row + 1, 0).y >= FieldData::GAME_OVER_LINE_Y) ++row;
    return std::min(row + 1, FieldData::FIELD_HEIGHT - 1);  // the row below holds nine, under the limit
}

// The game booted into a scene: "07_Main" for a round, "01_Splash" for the whole start-up.
class Rig {
public:
    explicit Rig(const RoundSettings& s, const std::string& firstScene = GameData::Scene_Main) : settings_(s) {
        engine::Log::SetConsoleEnabled(false);
        ResetGame();
        backend.device.filesDir = scratch_.path();
        backend.device.versionCode = 10000;
        backend.device.versionName = "1.0.0";
        engine::Random::Seed(s.seed);
        GameData::ThrowType = s.throwType;
        GameData::InputType = s.inputType;
        GameData::ModeType = s.mode;
        bolubo::app::RegisterGame();
        engine::Runtime::Boot(firstScene);
    }
    ~Rig() { ResetGame(); }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // One frame, timed: the whole engine step without drawing, in CPU seconds of this thread
    // (so that other programs on the machine do not show up as slow frames).
    double TimedStep(const engine::InputFrame& input = {}) {
        const double start = ThreadSeconds();
        backend.Step(input);
        return ThreadSeconds() - start;
    }
    void Step(const engine::InputFrame& input = {}) { backend.Step(input); }

    static bolubo::GameManager* Game() { return bolubo::GameManager::TryInstance(); }
    static FieldManager* Field() { return FieldManager::TryInstance(); }
    static bolubo::PoinsGenerator* Generator() { return bolubo::PoinsGenerator::TryInstance(); }

    bool Aiming() const {
        const auto* game = Game();
        const auto* field = Field();
        return game && field && game->state() == bolubo::GAME_STATE::PLAY && field->state() == FieldManager::STATE::FLICK;
    }

    // Through the opening banner and the tap prompt to the first aim; throws when it never comes.
    void PlayUntilAiming(int maxFrames = 3000) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (Aiming()) {
                // A few frames more, so that the pair stands in the launch row.
                for (int i = 0; i < 10; ++i) Step();
                if (Aiming()) return;
            }
            const auto* game = Game();
            engine::InputFrame input;
            input.pointer = {540, 960};
            input.pointerDown = game && game->state() == bolubo::GAME_STATE::START && frame % 4 == 0;
            Step(input);
        }
        throw std::runtime_error("the round never reached the first aim");
    }

    void ClearField() { benchrig::ClearField(); }
    void FillRows(int first, int last, const std::function<int(int, int)>& code) { benchrig::FillRows(first, last, code); }
    static int DeepestRow() { return benchrig::DeepestRow(); }

    // Changes whenever the game writes its save file (to tell the frames that saved): every
    // save puts a new file in place, so the inode number moves on.
    long long SaveStamp() const {
        struct stat st {};
        const std::string path = scratch_.path() + "/" + bolubo::SaveData::SaveFileName;
        return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_ino) : 0;
    }

    engine::Vec2 ScreenOf(engine::Vec2 world) const {
        return engine::Camera::main().WorldToScreenPoint({world.x, world.y, 0}).xy();
    }

    engine::headless::Backend backend;

private:
    ScratchDir scratch_;
    RoundSettings settings_;
};

// Colour codes with no group of four anywhere: rows of period-3 stripes, shifted per row pair.
inline int NoGroupCode(int row, int column) {
    static const int kColors[4] = {FieldData::RED, FieldData::BLUE, FieldData::GREEN, FieldData::YELLOW};
    return kColors[(column + 2 * (row / 2) + (row % 2)) % 4];
}

// Colour codes in 2 x 2 squares: every poin belongs to a group of exactly four.
inline int SquaresCode(int row, int column) {
    static const int kColors[4] = {FieldData::RED, FieldData::BLUE, FieldData::GREEN, FieldData::YELLOW};
    return kColors[(column / 2 + row / 2 * 3) % 4];
}

// Summary of a list of frame times (seconds).
struct FrameStats {
    double median = 0, p99 = 0, max = 0, mean = 0;
    size_t count = 0;
};

inline FrameStats Summarise(std::vector<double> t) {
    FrameStats s;
    if (t.empty()) return s;
    std::sort(t.begin(), t.end());
    s.count = t.size();
    s.median = t[t.size() / 2];
    s.p99 = t[std::min(t.size() - 1, t.size() * 99 / 100)];
    s.max = t.back();
    double sum = 0;
    for (double v : t) sum += v;
    s.mean = sum / static_cast<double>(t.size());
    return s;
}

}  // namespace benchrig
