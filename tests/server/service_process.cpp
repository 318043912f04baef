/*
 * Starts the leaderboard executable as a child process and controls it by signals. The constructor
 * builds the arguments and environment, spawns the child with its stdout on a pipe, and reads that
 * pipe until the port is announced, the output ends or ten seconds pass. Any failure on the way
 * leaves pid_ or port_ unset, so callers have to check running() before using url(). Stop() reaps
 * the child and clears pid_, and the destructor kills whatever is still running.
 */
#include "server/service_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string_view>
#include <thread>

extern char** environ;

namespace bolubo::leaderboard::test {
namespace {

// The service refuses a password on its command line (it would show in the process list), so
// a test cluster's address is passed without it and the password goes in PGPASSWORD.
std::string MovePasswordToEnvironment(const std::string& url, std::vector<std::string>& environment) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos || url.rfind("postgres", 0) != 0) return url;
    const size_t at = url.find('@', scheme + 3);
    const size_t colon = url.find(':', scheme + 3);
    // A colon after the @ belongs to the port, so there is no password to move.
    if (at == std::string::npos || colon == std::string::npos || colon > at) return url;
    environment.push_back("PGPASSWORD=" + url.substr(colon + 1, at - colon - 1));
    return url.substr(0, colon) + url.substr(at);
}

}  // namespace

ServiceProcess::ServiceProcess(const std::vector<std::string>& arguments, const std::string& logPath) {
    int out[2];
    if (pipe(out) != 0) return;
    // Another build of the service can be put under the same tests (an older one, to see them fail).
    const char* other = std::getenv("BOLUBO_LEADERBOARD_UNDER_TEST");
    std::vector<std::string> args{other && *other ? other : BOLUBO_LEADERBOARD_BINARY};
    // These runs are about the board and the connections; uploads with replays have their own.
    args.push_back("--allow-unverified");
    std::vector<std::string> environment;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const bool database = i > 0 && arguments[i - 1] == "--db";
        args.push_back(database ? MovePasswordToEnvironment(arguments[i], environment) : arguments[i]);
    }
    // These pointers lead into the strings of args, so args must be complete before they are
    // taken: a later push_back could move the strings.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // An inherited PGPASSWORD is left out when the URL brought its own, so the child does not see
    // two values.
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("PGPASSWORD=", 0) != 0 || environment.empty()) envp.push_back(*e);
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (!logPath.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to be closed, or read would never report the end of
    // the output when the child dies.
    close(out[1]);
    if (rc != 0) {
        pid_ = -1;
        close(out[0]);
        return;
    }
    const std::regex listening("listening on [^ ]*:([0-9]+)");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (port_ == 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        // The short wait of 100 ms lets the loop look at the deadline even when the child prints
        // nothing.
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[512];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;  // it ended before listening
        output_.append(buffer, static_cast<size_t>(n));
        std::smatch m;
        if (std::regex_search(output_, m, listening)) port_ = std::stoi(m[1]);
    }
    close(out[0]);
}

long ServiceProcess::ResidentBytes() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    // For a line such as "VmRSS:   5120 kB", atol starts after the six characters of the label and
    // skips the blanks; 5120 times 1024 gives 5,242,880 bytes.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6) * 1024;
    return 0;
}

ServiceProcess::~ServiceProcess() {
    if (pid_ > 0) Stop(SIGKILL);
}

int ServiceProcess::Stop(int signal) {
    // Once the child is reaped pid_ is -1, so a second Stop or the destructor cannot signal an
    // unrelated process that was given the same number.
    if (pid_ <= 0) return -1;
    kill(pid_, signal);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        // Asks without blocking, so that a child which ignores the signal cannot hold the test
        // past the deadline.
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            // The shell's convention: a child ended by SIGKILL, signal 9, gives 137.
            if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // After the timeout the child is killed outright. SIGKILL cannot be ignored, so the blocking
    // wait ends and no zombie process is left.
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return -1;
}

}  // namespace bolubo::leaderboard::test
