/*
 * Hands an address to an outside program without waiting for that program to finish. Open refuses
 * unfit addresses first, then forks twice: the middle process exits at once and is reaped here,
 * while the grandchild execs the program. A close-on-exec pipe carries the errno of a failed exec
 * back, so the call returns once the exec has succeeded or failed. A true result says that the
 * program started, not that it could show the address.
 */
#include "platform/services/url_opener_desktop.h"

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/log.h"

namespace engine {
namespace {

bool HasControlCharacter(const std::string& url) {
    return std::any_of(url.begin(), url.end(), [](char c) {
        // A plain char may be signed, and a UTF-8 byte such as 0xE3 would then be negative and
        // count as below 0x20.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

ssize_t ReadRetrying(int fd, void* buffer, size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0 || errno != EINTR) return n;
    }
}

}  // namespace

DesktopUrlOpener::DesktopUrlOpener(std::string program) : program_(std::move(program)) {}

bool DesktopUrlOpener::Open(const std::string& url) {
    missing_.clear();
    if (!IsOpenableUrl(url) || HasControlCharacter(url)) {
        LogWarning("refused to open an address that is not http, https or mailto");
        return false;
    }
    // Everything the children need is made before the fork.
    std::vector<char*> argv = {const_cast<char*>(program_.c_str()), const_cast<char*>(url.c_str()), nullptr};
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        LogWarning(std::string("cannot start the URL opener: ") + std::strerror(errno));
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        const int err = errno;
        ::close(report[0]);
        ::close(report[1]);
        LogWarning(std::string("cannot start the URL opener: ") + std::strerror(err));
        return false;
    }
    if (child == 0) {
        // The middle process leaves at once, so the opener belongs to init and the game never
        // waits for it nor leaves a zombie behind.
        ::close(report[0]);
        const pid_t opener = ::fork();
        if (opener == 0) {
            ::setsid();
            ::execvp(argv[0], argv.data());
            const int err = errno;
            (void)!::write(report[1], &err, sizeof err);
            ::_exit(127);
        }
        ::_exit(opener < 0 ? 1 : 0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    // The pipe closes on a successful exec; a failed one sends its errno first.
    int execError = 0;
    // The read ends without data only when every write end is closed, which is why this process
    // closes its own first; zero bytes mean the exec went through.
    const ssize_t got = ReadRetrying(report[0], &execError, sizeof execError);
    ::close(report[0]);
    // If the second fork fails nobody writes to the pipe, so the middle process's exit code of 1
    // is what tells this from success.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        LogWarning("cannot start the URL opener");
        return false;
    }
    if (got == static_cast<ssize_t>(sizeof execError)) {
        LogWarning("cannot start " + program_ + ": " + std::strerror(execError));
        if (execError == ENOENT) missing_ = program_;
        return false;
    }
    return true;
}

}  // namespace engine
