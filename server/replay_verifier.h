#pragma once
// Plays an uploaded round again before its score is ranked. The checks that need no playing
// (format, simulation version, the round's start and settings, length) are made here; the round
// itself is played by bolubo-replay-worker, the game's own code without window or sound, in a
// child process with CPU-time, memory and wall-clock limits, a bounded number at a time. A
// worker that crashes, hangs or grows past its limit refuses that upload and nothing else.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "replay_verdict.h"

namespace bolubo::leaderboard {

struct ReplayVerifierOptions {
    std::string workerPath;          // the bolubo-replay-worker executable
    int workers = 2;                 // rounds played at once; more wait for nobody: 503
    int cpuSeconds = 10;             // RLIMIT_CPU of a worker
    size_t memoryBytes = 1u << 30;   // RLIMIT_AS of a worker (not applied under AddressSanitizer)
    double wallSeconds = 20;         // a worker still running then is killed
    size_t maxFrames = 0;            // 0: the game's bound on a kept round
};

// The checks made before a round is played. Nothing when the replay may be played, with its
// canonical text (what the worker plays and what the digest is of) in `canonical`.
std::optional<ReplayVerdict> PrecheckReplay(const std::string& text, size_t maxFrames, std::string& canonical);

// What a worker's summary line says of the round it played, against the claimed score.
ReplayVerdict JudgeSummary(const std::string& summaryLine, int64_t claimedScore);

class ReplayVerifier {
public:
    explicit ReplayVerifier(ReplayVerifierOptions options);
    ~ReplayVerifier();
    ReplayVerifier(const ReplayVerifier&) = delete;
    ReplayVerifier& operator=(const ReplayVerifier&) = delete;

    // Thread-safe; never throws.
    ReplayVerdict Verify(const std::string& replay, int64_t claimedScore);

private:
    struct State;
    std::unique_ptr<State> s_;
};

// The SHA-256 of text, in lower-case hex.
std::string ReplayDigest(const std::string& text);

}  // namespace bolubo::leaderboard
