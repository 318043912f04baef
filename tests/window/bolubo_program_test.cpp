// The `bolubo` program itself opens its window on the showcase scene and writes screenshots
// that pass the same pixel checks as the in-process run.
#ifdef BOLUBO_EXE
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "window/showcase_checks.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace showcase_checks;

namespace {

// Runs the program with an argument vector (no shell) and returns its exit status.
int RunBolubo(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = BOLUBO_EXE;
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class BoluboProgram : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(data_); }
    void TearDown() override { fs::remove_all(data_); }
    fs::path data_ = fs::temp_directory_path() / ("bolubo_program_data_" + std::to_string(::getpid()));
};

}  // namespace

TEST_F(BoluboProgram, LetterboxesTheShowcaseOnAWideWindow) {
    const fs::path shot = ShotDir() / "bolubo_wide_1600x900.png";
    fs::remove(shot);
    ASSERT_EQ(RunBolubo({"--scene", engine::sdl::kShowcaseScene, "--window-width", "1600", "--window-height", "900",
                         "--screenshot", "4:" + shot.string(), "--frames", "4", "--data-dir", data_.string()}),
              0);
    CheckWideShowcase(Load(shot));
}

TEST_F(BoluboProgram, DrawsTheShowcaseOnThePhoneWindowAtEveryAskedFrame) {
    const fs::path first = ShotDir() / "bolubo_portrait_f3.png", second = ShotDir() / "bolubo_portrait_f6.png";
    fs::remove(first);
    fs::remove(second);
    ASSERT_EQ(RunBolubo({"--scene", engine::sdl::kShowcaseScene, "--screenshot", "3:" + first.string(), "--screenshot",
                         "6:" + second.string(), "--frames", "6", "--data-dir", data_.string()}),
              0);
    CheckPhoneShowcase(Load(first));
    CheckPhoneShowcase(Load(second));
}
#endif
