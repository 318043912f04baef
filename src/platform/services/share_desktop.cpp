/*
 * Shares a message on a desktop by copying its text to the clipboard with a helper program and
 * opening the picture's folder. Share tries the session's helpers in turn through RunWithInput,
 * then calls OpenFolder, and reports through onResult before it returns. Both start programs with
 * Spawn; RunWithInput waits for its child, while the folder opener and late helpers go into
 * children_, which ReapChildren goes through at the next share and on destruction. missing_
 * gathers the names of absent helpers during one share.
 */
#include "platform/services/share_desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/log.h"

extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;

// How long a clipboard helper may take to take the text before the share goes on without it.
constexpr auto kHelperTimeout = std::chrono::seconds(2);

struct Command {
    std::string program;  // looked up on PATH
    std::vector<std::string> arguments;
};

std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string dirs = path;
    size_t start = 0;
    // For "/usr/bin:/bin", start goes 0, 9 and 14, which is past the size of 13 and ends the loop.
    // Empty pieces are passed over, so they do not bring in the current directory.
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            const std::string candidate = dir + "/" + program;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

// The clipboard helpers that fit the running session, most fitting first.
std::vector<Command> ClipboardCommands() {
    // A session with both variables set tries wl-copy, then xclip, then xsel. An empty list means
    // no display at all, which CopyToClipboard reports apart from a missing helper.
    std::vector<Command> out;
    if (std::getenv("WAYLAND_DISPLAY")) out.push_back({"wl-copy", {}});
    if (std::getenv("DISPLAY")) {
        out.push_back({"xclip", {"-selection", "clipboard"}});
        out.push_back({"xsel", {"--clipboard", "--input"}});
    }
    return out;
}

class DesktopShareSheet final : public ShareSheet {
public:
    explicit DesktopShareSheet(ScreenCapture capture) : capture_(std::move(capture)) {}
    ~DesktopShareSheet() override { ReapChildren(); }

    std::string MissingHelper() const override { return missing_; }

    // Success is judged by the clipboard alone. With wl-copy working and a folder opened, the
    // callback gets "Completed" and "wl-copy + folder"; with no helper but a folder, it gets
    // "Failed" and "folder".
    bool Share(const ShareRequest& request) override {
        ReapChildren();
        missing_.clear();
        std::string target;
        const bool copied = CopyToClipboard(request.text, target);
        bool opened = false;
        if (!request.imagePath.empty()) {
            std::error_code ec;
            if (fs::is_regular_file(request.imagePath, ec)) {
                // Made absolute first, since a bare file name has no parent path to open.
                opened = OpenFolder(fs::absolute(request.imagePath, ec).parent_path().string());
            } else {
                LogWarning("share: the picture " + request.imagePath + " does not exist");
            }
        }
        if (!copied) LogInfo("share: the message to paste by hand: " + request.text);
        const std::string result = copied ? "Completed" : "Failed";
        if (opened) target += target.empty() ? "folder" : " + folder";
        if (request.onResult) request.onResult(result, target.empty() ? "none" : target);
        return copied;
    }

    bool CaptureScreen(const std::string& pngPath) override {
        if (!capture_) {
            LogWarning("share: this run has no window to capture");
            return false;
        }
        return capture_(pngPath);
    }

private:
    // The text alone: it carries the title and the link; the subject is for sheets that send mail.
    bool CopyToClipboard(const std::string& text, std::string& target) {
        const auto commands = ClipboardCommands();
        bool found = false;
        for (const Command& c : commands) {
            const std::string program = FindOnPath(c.program);
            if (program.empty()) continue;
            found = true;
            // A helper that is installed but fails does not end the search; the next one gets a
            // try. found stays set, so the missing list is filled only when no helper was there.
            if (RunWithInput(program, c.arguments, text)) {
                target = c.program;
                return true;
            }
            LogWarning("share: " + c.program + " did not take the text");
        }
        if (commands.empty()) {
            LogWarning("share: no display session, so there is no clipboard to copy the message to");
        } else if (!found) {
            LogWarning("share: no clipboard helper found (install wl-copy, xclip or xsel); the message was not copied");
            for (const Command& c : commands) missing_ += (missing_.empty() ? "" : " / ") + c.program;
        }
        return false;
    }

    bool OpenFolder(const std::string& folder) {
        const std::string program = FindOnPath("xdg-open");
        if (program.empty()) {
            LogWarning("share: xdg-open not found; the picture is in " + folder);
            missing_ += (missing_.empty() ? "" : " / ") + std::string("xdg-open");
            return false;
        }
        pid_t pid = 0;
        if (!Spawn(program, {folder}, nullptr, pid)) return false;
        children_.push_back(pid);  // it may run for long; reaped later
        LogInfo("share: the picture is in " + folder);
        return true;
    }

    // Starts program with its arguments; stdinPipe, when given, gets the read end of a new pipe
    // and returns its write end.
    static bool Spawn(const std::string& program, const std::vector<std::string>& arguments, int* stdinWrite,
                      pid_t& pid) {
        // argv points into these strings, so args must not change or go away until posix_spawn
        // returns.
        std::vector<std::string> args{program};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        int fds[2] = {-1, -1};
        // Close-on-exec keeps the pipe's own descriptors out of the child; dup2 gives it a stdin
        // without the flag. If the child held the write end, it would not see the end of its
        // input.
        if (stdinWrite && ::pipe2(fds, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (stdinWrite) posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
        else posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent has no use for the read end, and while it held it open, a write to a dead
        // helper would not fail.
        if (stdinWrite) {
            ::close(fds[0]);
            if (rc != 0) ::close(fds[1]);
            else *stdinWrite = fds[1];
        }
        if (rc != 0) {
            LogWarning("share: cannot start " + program);
            return false;
        }
        return true;
    }

    // Closing the pipe after the write tells the helper that the text is complete. Success needs
    // the whole text written and a normal exit with status 0.
    bool RunWithInput(const std::string& program, const std::vector<std::string>& arguments, const std::string& input) {
        int in = -1;
        pid_t pid = 0;
        if (!Spawn(program, arguments, &in, pid)) return false;
        const bool written = WriteAll(in, input);
        ::close(in);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + kHelperTimeout;
        while (true) {
            // Polled, since a plain waitpid has no timeout.
            const pid_t r = ::waitpid(pid, &status, WNOHANG);
            if (r == pid) break;
            if (r < 0 && errno != EINTR) return false;
            if (std::chrono::steady_clock::now() >= deadline) {
                // The late helper is left running and is kept here so that ReapChildren can
                // collect it.
                children_.push_back(pid);
                LogWarning("share: " + program + " did not finish in time");
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return written && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // A helper that quits early must not take the game down with SIGPIPE.
    static bool WriteAll(int fd, const std::string& data) {
        sigset_t pipeSignal, previous;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        // The mask belongs to this thread, and so does the SIGPIPE a failed write raises; blocked,
        // it stays pending and write returns EPIPE instead.
        pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
        size_t done = 0;
        bool ok = true;
        while (done < data.size()) {
            const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = false;
                break;
            }
            done += static_cast<size_t>(n);
        }
        // Must come before the old mask returns, or the pending signal would be delivered then.
        // The zero timeout returns at once if the failure raised no signal.
        if (!ok) {
            const timespec none{0, 0};
            sigtimedwait(&pipeSignal, nullptr, &none);  // drop the pending SIGPIPE
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return ok;
    }

    void ReapChildren() {
        std::vector<pid_t> running;
        for (pid_t pid : children_) {
            int status = 0;
            // WNOHANG gives 0 for a child that still runs, and that one is kept; finished children
            // are collected here, so they do not pile up as zombies and the game does not wait.
            if (::waitpid(pid, &status, WNOHANG) == 0) running.push_back(pid);
        }
        children_.swap(running);
    }

    ScreenCapture capture_;
    std::string missing_;  // helpers the last share lacked
    std::vector<pid_t> children_;
};

}  // namespace

std::unique_ptr<ShareSheet> MakeDesktopShareSheet(ScreenCapture capture) {
    return std::make_unique<DesktopShareSheet>(std::move(capture));
}

}  // namespace engine
