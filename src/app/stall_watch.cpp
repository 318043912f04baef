/*
 * Counts frames of play since the last throw and declares the run stalled when the count reaches
 * the limit. Each call to Stalled takes one frame's input and progress; unless the run records
 * itself, the input is also kept so that Report can write a replay up to the stalled frame. Once
 * stalled, later calls return true without counting or reporting again.
 */
#include "app/stall_watch.h"

#include <filesystem>
#include <iostream>

#include "rules/field_manager.h"
#include "rules/game_data.h"
#include "rules/game_manager.h"

namespace bolubo::app {
namespace {

// Looked up by the state's numeric value, so the order must follow the field state enum.
constexpr const char* kFieldStates[] = {"CREATE", "FLICK", "MOVE", "MOVE_FALL", "FALL", "CHECK_CHAIN", "DELETE"};

std::string OwnReplayPath(const LaunchOptions& options) {
    const std::string name = "bolubo-stall-seed" + std::to_string(options.seed) + ".replay";
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    return ec ? name : (dir / name).string();
}

}  // namespace

RoundProgress ReadRoundProgress() {
    RoundProgress p;
    const GameManager* game = GameManager::TryInstance();
    const FieldManager* field = FieldManager::TryInstance();
    // Without both managers no round is running, and the default progress does not count as play.
    if (!game || !field) return p;
    p.playing = game->state() == GAME_STATE::PLAY && !game->isPause();
    p.throws = field->throwCount();
    const auto state = static_cast<size_t>(field->state());
    p.fieldState = state < std::size(kFieldStates) ? kFieldStates[state] : std::to_string(state);
    return p;
}

// replayPath_ is chosen from ownReplay_, which works because ownReplay_ is declared before it in
// the class.
StallWatch::StallWatch(const LaunchOptions& options, bool enabled)
    : enabled_(enabled), ownReplay_(options.record.empty()), replayPath_(ownReplay_ ? OwnReplayPath(options) : options.record) {
    recording_.settings = options;
}

bool StallWatch::Stalled(const engine::InputFrame& input, const RoundProgress& progress) {
    if (!enabled_ || stalled_) return stalled_;
    ++frames_;
    if (ownReplay_) recording_.frames.push_back(input);
    // A new round (retry, another scene) counts from its own first throw.
    if (progress.throws != lastThrows_) {
        // Starting at -1, lastThrows_ differs from any real count, so the first frame resets too.
        lastThrows_ = progress.throws;
        playFramesSinceThrow_ = 0;
    }
    // Paused frames leave the count as it is rather than clearing it. The limit is 30 * 60 = 1800
    // counted frames.
    if (progress.playing) ++playFramesSinceThrow_;
    if (playFramesSinceThrow_ < MAX_PLAY_FRAMES_WITHOUT_THROW) return false;
    stalled_ = true;
    Report(progress);
    return true;
}

void StallWatch::Report(const RoundProgress& progress) {
    const long long frame = frames_;
    std::cerr << "bolubo: frame " << frame << ": the round in play has made no throw for "
              << MAX_PLAY_FRAMES_WITHOUT_THROW / 60 << " s (" << progress.throws << " throws, field state "
              << progress.fieldState << ")\n";
    // With --record the run's own recording holds every frame already.
    if (const std::string err = ownReplay_ ? WriteReplay(replayPath_, recording_) : std::string(); !err.empty())
        std::cerr << "bolubo: " << err << '\n';
    else
        std::cerr << "bolubo: replay of the run written to " << replayPath_ << '\n';
}

}  // namespace bolubo::app
