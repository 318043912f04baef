/*
 * Makes one uniquely named directory on the first call, returns the same path from then on, and
 * deletes the tree during static destruction.
 */
#include "scratch_directory.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzz {
namespace {

std::filesystem::path Parent() {
    // A variable set to an empty string counts as unset.
    if (const char* chosen = std::getenv("BOLUBO_FUZZ_SCRATCH"); chosen && *chosen) return chosen;
    if (::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

class Scratch {
public:
    Scratch() {
        std::error_code ec;
        const std::filesystem::path parent = Parent();
        std::filesystem::create_directories(parent, ec);
        std::string pattern = (parent / "bolubo-fuzz-XXXXXX").string();
        // Rewrites the X's in place, so pattern then holds the real path; a parent that could not
        // be created shows up here.
        if (!::mkdtemp(pattern.data())) {
            std::perror("cannot make the fuzzer's scratch directory");
            std::abort();
        }
        path_ = pattern;
    }
    ~Scratch() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

const std::string& ScratchDirectory() {
    static const Scratch scratch;
    return scratch.path();
}

}  // namespace fuzz
