#pragma once
// Runs a program with an argument vector (no shell) and collects what it writes to stdout.
#include <string>
#include <vector>

namespace shell_test {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
};

ProcessResult RunProgram(const std::vector<std::string>& argv);

}  // namespace shell_test
