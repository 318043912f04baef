// Uploaded rounds under arbitrary text: the game's replay decoder and the service's checks before
// a round is played, and its reading of a worker's summary. Whatever the text, decoding fails
// with a reason or gives a round whose encoding decodes back to the same round; a text the checks
// let through is the canonical text of a round, and a summary is judged without a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "replay_verifier.h"
#include "shell/round_replay.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "round-replay fuzzer: %s\n", what);
    std::abort();
}

constexpr size_t kMaxFrames = 100000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (const auto round = bolubo::DecodeRoundReplay(text, kMaxFrames, error)) {
        if (round->frames.empty() || round->frames.size() > kMaxFrames) Fail("a decoded round's frames are out of bounds");
        const std::string encoded = bolubo::EncodeRoundReplay(*round);
        std::string again;
        const auto back = bolubo::DecodeRoundReplay(encoded, kMaxFrames, again);
        if (!back || !(*back == *round)) Fail("a decoded round does not survive its own encoding");
    } else if (error.empty()) {
        Fail("a refused replay has no reason");
    }
    std::string canonical;
    if (!bolubo::leaderboard::PrecheckReplay(text, kMaxFrames, canonical)) {
        std::string unused;
        if (bolubo::leaderboard::PrecheckReplay(canonical, kMaxFrames, unused)) Fail("the canonical text is refused");
        if (!bolubo::DecodeRoundReplay(canonical, kMaxFrames, error)) Fail("the canonical text does not decode");
    }
    const auto verdict = bolubo::leaderboard::JudgeSummary(text, 12345);
    if (!verdict.accepted && (verdict.code.empty() || verdict.status < 400)) Fail("a refused summary has no code");
    return 0;
}
