#pragma once
// Scratch space for fault tests: a temporary directory, whole-file reads and writes, and a small
// memory disk (tmpfs) that can fill up or turn read-only, where the system lets the test mount.
#include <filesystem>
#include <string>

#include "support/scratch_dir.h"

namespace faults {

using test_support::ReadFile;
using test_support::ScratchDir;
using test_support::WriteFile;

// The names in a directory, sorted.
std::string Listing(const std::filesystem::path& dir);

// A tmpfs of a fixed size, mounted in a mount namespace of this process alone, so nothing is
// left mounted whatever happens to the test. Needs root and a system that allows mounting.
class MemoryDisk {
public:
    explicit MemoryDisk(size_t bytes);
    ~MemoryDisk();
    MemoryDisk(const MemoryDisk&) = delete;
    MemoryDisk& operator=(const MemoryDisk&) = delete;

    // False, with the reason in whyNot(), when it could not be mounted.
    bool mounted() const { return mounted_; }
    const std::string& whyNot() const { return whyNot_; }
    const std::filesystem::path& path() const { return dir_.path(); }

    // Writes a filler file until the disk is full, then frees `leave` bytes of it.
    void Fill(size_t leave = 0);
    void Unfill();
    bool MakeReadOnly(bool readOnly);

private:
    ScratchDir dir_;
    std::string options_;
    bool mounted_ = false;
    std::string whyNot_;
};

}  // namespace faults
