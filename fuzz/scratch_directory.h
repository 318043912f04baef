#pragma once
// A private directory for one fuzzing process, removed when it exits. It lives in memory
// (/dev/shm) where there is one, so the stores' flushes to disk cost next to nothing; the
// environment variable BOLUBO_FUZZ_SCRATCH names another parent.
#include <string>

namespace fuzz {

// The directory, without a trailing "/"; made on first use. Aborts when none can be made.
const std::string& ScratchDirectory();

}  // namespace fuzz
