/*
 * Reads a file in chunks under a byte cap and reports the outcome as a status with a message.
 * ReadBoundedRegularFile checks the path, opens it, checks the opened file again and then reads;
 * each failure returns through a helper that builds a result without bytes.
 */
#include "platform/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

FileReadResult Failure(FileReadStatus status, std::string error) {
    FileReadResult out;
    out.status = status;
    out.error = std::move(error);
    return out;
}

// Takes the error number as an argument so that building the message cannot overwrite it. ENOTDIR
// counts as missing too: a parent in the path is not a directory.
FileReadResult FromErrno(const std::string& path, const char* doing, int err) {
    const FileReadStatus status = err == ENOENT || err == ENOTDIR ? FileReadStatus::Missing : FileReadStatus::Unreadable;
    return Failure(status, std::string("cannot ") + doing + " " + path + ": " + std::strerror(err));
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

FileReadResult NotRegular(const std::string& path, mode_t mode) {
    return Failure(FileReadStatus::NotRegular, path + " is " + KindOf(mode) + ", not a regular file");
}

FileReadResult TooLarge(const std::string& path, std::size_t maxBytes) {
    return Failure(FileReadStatus::TooLarge, path + " is larger than " + std::to_string(maxBytes) + " bytes");
}

// Closes the descriptor on every return path. Copying is disabled because two owners would close
// the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

FileReadResult ReadBoundedRegularFile(const std::string& path, std::size_t maxBytes) {
    // A look before opening keeps devices from being opened at all; the check on the open
    // descriptor below is the one that counts, since the path may change in between.
    struct stat before {};
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (::stat(path.c_str(), &before) != 0) return FromErrno(path, "read", errno);
    if (!S_ISREG(before.st_mode)) return NotRegular(path, before.st_mode);

    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return FromErrno(path, "open", errno);
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0) return FromErrno(path, "read", errno);
    if (!S_ISREG(opened.st_mode)) return NotRegular(path, opened.st_mode);
    // The sign is tested first, as a negative size would turn huge in the cast.
    if (opened.st_size < 0 || static_cast<unsigned long long>(opened.st_size) > maxBytes) return TooLarge(path, maxBytes);

    FileReadResult out;
    out.bytes.reserve(static_cast<std::size_t>(opened.st_size));
    // The size can change while the file is read: the cap holds for what is actually read.
    char chunk[64 * 1024];
    for (;;) {
        const std::size_t room = maxBytes - std::min(maxBytes, out.bytes.size());
        // Asks for one byte beyond the room left, so that excess shows up. With a cap of 10 and 10
        // bytes stored, room is 0 and one byte is requested: getting 0 means the file ended
        // exactly at the cap, getting 1 means TooLarge.
        const ssize_t n = ::read(fd.get(), chunk, std::min(sizeof chunk, room + 1));
        if (n < 0) {
            // A signal interrupted the read before any data arrived, so it is simply tried again.
            if (errno == EINTR) continue;
            return FromErrno(path, "read", errno);
        }
        if (n == 0) break;
        if (static_cast<std::size_t>(n) > room) return TooLarge(path, maxBytes);
        out.bytes.append(chunk, static_cast<std::size_t>(n));
    }
    out.status = FileReadStatus::Ok;
    return out;
}

}  // namespace engine
