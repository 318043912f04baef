#pragma once
// The kept round of a high score, for tests of the score screen's flow: the service they talk to
// takes it through AcceptingVerifier (tests/support/accepting_verifier.h); playing rounds again
// is tested on its own (tests/server/verified_upload.py).
#include <string>

#include "shell/replace_file.h"
#include "shell/round_recorder.h"
#include "shell/round_replay.h"
#include "shell/save_data.h"

namespace test_support {

inline void KeepRoundFor(int score) {
    bolubo::RoundReplay round;
    round.frames.resize(1);
    const std::string dir = bolubo::SaveData::GetActivityFileDir();
    bolubo::ReplaceFileAtomically(dir, dir + bolubo::RoundRecorder::FileName,
                                  "bolubo-best-round " + std::to_string(score) + "\n" + bolubo::EncodeRoundReplay(round));
}

}  // namespace test_support
