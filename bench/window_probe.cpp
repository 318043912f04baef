// Measures the window backend from inside a real window run and prints one JSON object:
//   startup  when the first frame is drawn and put on the screen, and when the title is drawn,
//            counted from the moment the process was started (the probe starts itself again to
//            know it)
//   frame    what one drawn frame costs with a full field: the whole loop turn of the main
//            thread, and the drawing alone
//   play     CPU seconds of the process per second of play while the bot plays, its peak
//            memory, and its dearest frames
// Run it under a display; bench/run uses Xvfb with SDL's software renderer.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/bot.h"
#include "app/game_registry.h"
#include "platform/engine.h"
#include "platform/internal/engine.h"
#include "platform/log.h"
#include "platform/sdl/window_backend.h"
#include "round_rig.h"

extern char** environ;

namespace {

using namespace benchrig;
using Steady = std::chrono::steady_clock;

constexpr const char* kStartEnv = "BOLUBO_PROBE_STARTED_NS";
constexpr double kFrameLimitSeconds = 0.025;  // a frame dearer than this shows as a stall

long long NowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch()).count(); }

// Milliseconds since the process was started by the launching copy of the probe.
double SinceStart() {
    static const long long started = [] {
        const char* v = std::getenv(kStartEnv);
        return v ? std::atoll(v) : NowNs();
    }();
    return static_cast<double>(NowNs() - started) / 1e6;
}

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

long PeakKilobytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Resident kilobytes now (the second field of statm, in pages).
long ResidentKilobytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long size = 0, resident = 0;
    const bool read = std::fscanf(f, "%ld %ld", &size, &resident) == 2;
    std::fclose(f);
    return read ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Starts this program again with the start time in its environment and waits for it.
int Relaunch(int argc, char** argv) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(kStartEnv) + "=" + std::to_string(NowNs()));
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> args(argv, argv + argc);
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, args.data(), envp.data()) != 0) {
        std::perror("window_probe: posix_spawn");
        return 1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

struct Drawn {
    double ms;
    long long frame;
    std::string scene;
    double drawSeconds;  // CPU of the drawing itself
};

// Boots the game as the launcher does, with the backend's drawing timed and recorded.
void BootGame(const std::string& firstScene, std::vector<Drawn>& drawn) {
    bolubo::app::RegisterGame();
    const engine::Runtime::RenderHook backend = engine::Runtime::renderHook();
    engine::Runtime::SetRenderHook([backend, &drawn] {
        const engine::Scene* scene = engine::SceneManager::activeScene();
        const std::string name = scene ? scene->name() : "";
        const double cpu = ThreadSeconds();
        if (backend) backend();
        drawn.push_back({SinceStart(), engine::Time::frameCount(), name, ThreadSeconds() - cpu});
    });
    engine::Runtime::Boot(firstScene);
}

int Startup(const std::string& dataDir) {
    const double mainAt = SinceStart();
    std::vector<Drawn> drawn;
    double bootAt = 0;
    engine::sdl::WindowOptions window;
    window.filesDir = dataDir;
    GameData::Settings().filesDir = dataDir;
    window.maxFrames = 30;
    double presentedAt = 0;
    window.presented = [&] {
        if (presentedAt == 0) presentedAt = SinceStart();
    };
    const int code = engine::sdl::RunWindow(window, [&] {
        bootAt = SinceStart();
        BootGame(GameData::Scene_Splash, drawn);
    });
    nlohmann::ordered_json j;
    j["main_ms"] = mainAt;
    j["boot_ms"] = bootAt;  // the window is open and the game boots
    if (!drawn.empty()) j["first_drawn_ms"] = drawn.front().ms;
    if (presentedAt > 0) j["first_presented_ms"] = presentedAt;
    for (const auto& d : drawn)
        if (d.scene == GameData::Scene_Title) {
            j["title_drawn_ms"] = d.ms;
            j["title_frame"] = d.frame;
            break;
        }
    for (const auto& d : drawn)  // each drawn frame: when, which, and what drawing it cost
        j["frames"].push_back({std::lround(d.ms * 10) / 10.0, d.frame, d.scene, std::lround(d.drawSeconds * 1e5) / 100.0});
    std::cout << j.dump() << std::endl;
    return code;
}

// The round with every row above the launch row filled; the time of each turn of the loop
// (step, drawing, presenting, events) on the main thread, and of the drawing alone.
int Frame(const std::string& dataDir, int frames) {
    std::vector<Drawn> drawn;
    std::vector<double> turns;
    engine::sdl::WindowOptions window;
    window.filesDir = dataDir;
    GameData::Settings().filesDir = dataDir;
    enum class Phase { Starting, Clearing, Filling, Measuring } phase = Phase::Starting;
    double lastCpu = 0;
    size_t measuredFrom = 0;
    int tick = 0;
    window.scriptedInput = [&](engine::InputFrame& f) {
        f = {};
        f.pointer = {static_cast<float>(engine::Screen::width()) / 2, static_cast<float>(engine::Screen::height()) / 2};
        auto* game = bolubo::GameManager::TryInstance();
        auto* field = FieldManager::TryInstance();
        switch (phase) {
            case Phase::Starting:
                f.pointerDown = game && game->state() == bolubo::GAME_STATE::START && ++tick % 4 == 0;
                if (game && field && game->state() == bolubo::GAME_STATE::PLAY && field->state() == FieldManager::STATE::FLICK) {
                    game->SetState(bolubo::GAME_STATE::ADS);  // the loop stands still while the field is rebuilt
                    ClearField();
                    phase = Phase::Clearing;
                }
                return true;
            case Phase::Clearing:
                FillRows(0, FieldData::FLICK_HEIGHT - 2, NoGroupCode);
                phase = Phase::Filling;
                return true;
            case Phase::Filling:
                if (game) game->SetState(bolubo::GAME_STATE::PLAY);
                phase = Phase::Measuring;
                lastCpu = ThreadSeconds();
                measuredFrom = drawn.size();
                return true;
            case Phase::Measuring: {
                const double cpu = ThreadSeconds();
                turns.push_back(cpu - lastCpu);
                lastCpu = cpu;
                return static_cast<int>(turns.size()) <= frames;
            }
        }
        return true;
    };
    const int code = engine::sdl::RunWindow(window, [&] { BootGame(GameData::Scene_Main, drawn); });
    std::vector<double> draws;
    for (size_t i = measuredFrom; i < drawn.size(); ++i) draws.push_back(drawn[i].drawSeconds);
    if (!turns.empty()) turns.erase(turns.begin());  // the turn that rebuilt the field
    const FrameStats t = Summarise(turns), d = Summarise(draws);
    nlohmann::ordered_json j;
    j["poins"] = (FieldData::FLICK_HEIGHT - 1) * FieldData::FIELD_WIDTH;
    j["frames"] = t.count;
    j["drawn_frames"] = d.count;
    j["turn_median_us"] = t.median * 1e6;
    j["turn_p99_us"] = t.p99 * 1e6;
    j["draw_median_us"] = d.median * 1e6;
    std::cout << j.dump() << std::endl;
    return code;
}

// The bot plays from start-up in real time; the CPU of the whole process (every thread) is
// taken between two frames well inside the run, so that start-up does not count.
int Play(const std::string& dataDir, int fromFrame, int toFrame) {
    std::vector<Drawn> drawn;
    engine::sdl::WindowOptions window;
    window.filesDir = dataDir;
    GameData::Settings().filesDir = dataDir;
    std::optional<bolubo::app::Bot> bot;
    double cpuFrom = 0, cpuTo = 0, wallFrom = 0, wallTo = 0;
    std::string sceneFrom, sceneTo;
    // The main thread's CPU between two steps: one frame's logic, and its drawing and
    // presenting when it is drawn.
    double lastStepCpu = 0, worstFrameCpu = 0;
    long long worstFrame = 0;
    int framesOver = 0;
    // Where the resident size was highest: the frame and its scene (looked at every few frames).
    long peakSeenKb = 0;
    long long peakFrame = 0;
    std::string peakScene;
    window.scriptedInput = [&](engine::InputFrame& f) {
        if (!bot) bot.emplace(1.0f, 1u);
        const long long frame = engine::Time::frameCount();
        const engine::Scene* scene = engine::SceneManager::activeScene();
        if (frame % 4 == 0) {
            if (const long kb = ResidentKilobytes(); kb > peakSeenKb) {
                peakSeenKb = kb;
                peakFrame = frame;
                peakScene = scene ? scene->name() : "";
            }
        }
        const double stepCpu = ThreadSeconds();
        if (frame > fromFrame && stepCpu - lastStepCpu > worstFrameCpu) {
            worstFrameCpu = stepCpu - lastStepCpu;
            worstFrame = frame;
        }
        if (frame > fromFrame && stepCpu - lastStepCpu > kFrameLimitSeconds) ++framesOver;
        lastStepCpu = stepCpu;
        if (frame == fromFrame) {
            cpuFrom = ProcessCpuSeconds();
            wallFrom = SinceStart();
            sceneFrom = scene ? scene->name() : "";
        }
        if (frame == toFrame) {
            cpuTo = ProcessCpuSeconds();
            wallTo = SinceStart();
            sceneTo = scene ? scene->name() : "";
            return false;
        }
        f = bot->Next();
        return true;
    };
    const int code = engine::sdl::RunWindow(window, [&] { BootGame(GameData::Scene_Splash, drawn); });
    // Wall time between drawn frames: what a player would see as a stall.
    double worstGap = 0;
    for (size_t i = 1; i < drawn.size(); ++i)
        if (drawn[i - 1].frame >= fromFrame) worstGap = std::max(worstGap, drawn[i].ms - drawn[i - 1].ms);
    nlohmann::ordered_json j;
    j["cpu_seconds"] = cpuTo - cpuFrom;
    j["play_seconds"] = (wallTo - wallFrom) / 1000.0;
    j["cpu_per_second"] = wallTo > wallFrom ? (cpuTo - cpuFrom) / ((wallTo - wallFrom) / 1000.0) : 0.0;
    j["scene_from"] = sceneFrom;
    j["scene_to"] = sceneTo;
    j["peak_kb"] = PeakKilobytes();
    j["peak_frame"] = peakFrame;
    j["peak_scene"] = peakScene;
    j["worst_frame_cpu_ms"] = worstFrameCpu * 1e3;
    j["worst_frame"] = worstFrame;
    j["frames_over_25ms_cpu"] = framesOver;
    j["worst_drawn_gap_ms"] = worstGap;
    std::cout << j.dump() << std::endl;
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv(kStartEnv)) return Relaunch(argc, argv);
    SinceStart();
    const std::string mode = argc > 1 ? argv[1] : "";
    const std::string dataDir = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();
    engine::Log::SetConsoleEnabled(std::getenv("BOLUBO_PROBE_VERBOSE") != nullptr);
    if (mode == "startup") return Startup(dataDir);
    if (mode == "frame") return Frame(dataDir, argc > 3 ? std::atoi(argv[3]) : 300);
    if (mode == "play") return Play(dataDir, argc > 3 ? std::atoi(argv[3]) : 600, argc > 4 ? std::atoi(argv[4]) : 1800);
    std::cerr << "usage: window_probe startup|frame|play DATA_DIR [frames | from to]\n";
    return 2;
}
