#pragma once
// Records the score-attack round in play, frame by frame, and keeps the replay of the round that
// set the stored high score beside the save file, for the leaderboard service to play again.
// A round continued after a rewarded advertisement is the same round: its recording goes on.
#include <optional>
#include <string>

#include "platform/engine.h"
#include "shell/round_replay.h"

namespace bolubo {

// About three hours of play: longer than any real round, small enough to check.
constexpr size_t kMaxRoundFrames = 60 * 60 * 60 * 3;

class RoundRecorder : public engine::Component {
public:
    static constexpr const char* FileName = "best_round.replay";

    // Called by the round scene's builder, before the round's first frame: a score-attack round
    // begins its recording (and its random seed, so the replay can start the generator the same
    // way) unless it continues the one before.
    static void Attach(engine::Scene& scene);

    void Update() override;
    // The next round draws a seed of its own.
    void OnDestroy() override;

    // Keeps the round in play, up to this frame, as the replay of the high score `score`.
    // False when there is no recording or it could not be written (logged).
    static bool KeepBest(int score);
    // The kept replay's text when it is the replay of the high score `score`.
    static std::optional<std::string> BestFor(int score);
    // The recording in progress (tests).
    static const std::optional<RoundReplay>& Recording();
    static void Forget();

private:
    static void AddThisFrame();
};

}  // namespace bolubo
