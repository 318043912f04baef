/*
 * Forks a child whose stdout feeds a pipe, reads the pipe to its end, then waits for the exit
 * status.
 */
#include "shell/process_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace shell_test {

ProcessResult RunProgram(const std::vector<std::string>& argv) {
    ProcessResult result;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return result;
    const pid_t pid = fork();
    if (pid < 0) return result;
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        execvp(args[0], args.data());
        // Reached only if execvp fails; 127 is the shell's code for a command not found.
        _exit(127);
    }
    // With this write end open, read would never report the end.
    close(out[1]);
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) result.out.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace shell_test
