/*
 * Gives tests a sorted directory listing and a tmpfs mounted over a scratch directory. The
 * MemoryDisk constructor checks for root and a directory, detaches the process's mounts, then
 * mounts; the first step to fail leaves its reason in whyNot_ and mounted_ false. Fill, Unfill and
 * MakeReadOnly do not check mounted_, so callers must look at mounted() first.
 */
#include "faults/scratch.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace faults {
namespace {

constexpr const char kFiller[] = "filler";

// Mounts made after this stay inside this process; once per process is enough.
bool PrivateMounts(std::string& whyNot) {
    // The static runs the two system calls on the first call only; later calls get the same stored
    // result, failure text included.
    static const std::string failure = [] {
        if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
        // A new namespace can inherit shared mounts, so without this the tmpfs could spread back
        // to the rest of the system.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("making mounts private: ") + std::strerror(errno);
        return std::string();
    }();
    whyNot = failure;
    return failure.empty();
}

}  // namespace

std::string Listing(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // A directory that cannot be opened gives an empty string instead of an exception.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
}

MemoryDisk::MemoryDisk(size_t bytes) : options_("size=" + std::to_string(bytes) + ",mode=0700") {
    if (::geteuid() != 0) {
        whyNot_ = "mounting a small tmpfs needs root";
        return;
    }
    if (dir_.path().empty()) {
        whyNot_ = "no scratch directory";
        return;
    }
    if (!PrivateMounts(whyNot_)) return;
    if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options_.c_str()) != 0) {
        whyNot_ = std::string("mount -t tmpfs: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

MemoryDisk::~MemoryDisk() {
    // Detaching works even while a file on the disk is still open.
    if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
}

void MemoryDisk::Fill(size_t leave) {
    const std::string filler = (dir_.path() / kFiller).string();
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return;
    const std::vector<char> block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {}
    // The last partial block, byte by byte, so not one byte is left.
    while (::write(fd, block.data(), 1) > 0) {}
    if (leave > 0) {
        const off_t size = ::lseek(fd, 0, SEEK_END);
        // A `leave` as large as the filler or larger empties it.
        if (::ftruncate(fd, size > static_cast<off_t>(leave) ? size - static_cast<off_t>(leave) : 0) != 0) {}
    }
    ::close(fd);
}

void MemoryDisk::Unfill() { ::unlink((dir_.path() / kFiller).c_str()); }

bool MemoryDisk::MakeReadOnly(bool readOnly) {
    // A remount replaces the flags, so the ones from the first mount are repeated here.
    const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
    return ::mount("tmpfs", dir_.path().c_str(), "tmpfs", flags, options_.c_str()) == 0;
}

}  // namespace faults
