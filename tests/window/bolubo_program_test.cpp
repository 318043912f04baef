// The `bolubo` program itself opens its window on the showcase scene and writes screenshots
// that pass the same pixel checks as the in-process run.
#ifdef BOLUBO_EXE
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl/window_place.h"
#include "window/showcase_checks.h"

// Starts the built program as a separate process and judges it by its exit status and the files it
// leaves behind. The fixture gives each test a data folder of its own, and RunBolubo waits for the
// program to end, so its pictures and window place file can be read straight afterwards. Two tests
// check screenshots; the last runs the program several times on one data folder, where each run
// depends on the place kept by the runs before it.
extern char** environ;

namespace fs = std::filesystem;
using namespace showcase_checks;

namespace {

// Runs the program with an argument vector (no shell) and returns its exit status.
int RunBolubo(const std::vector<std::string>& args) {
    // argv holds bare pointers into program and copy, so both must stay alive and unchanged until
    // the spawn. The copy is there because argv needs writable char pointers and args is const;
    // the closing null marks the end of the list.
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
    // A program killed by a signal has no exit status and gives -1, so a crash can't pass for the
    // 0 the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class BoluboProgram : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(data_); }
    void TearDown() override { fs::remove_all(data_); }
    // The process id keeps test processes running at the same time out of each other's folders.
    fs::path data_ = fs::temp_directory_path() / ("bolubo_program_data_" + std::to_string(::getpid()));
};

}  // namespace

TEST_F(BoluboProgram, LetterboxesTheShowcaseOnAWideWindow) {
    const fs::path shot = ShotDir() / "bolubo_wide_1600x900.png";
    // A picture left by an earlier run would otherwise pass the check even if this run wrote none.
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
    // The option is given twice, once per picture, and the second asks for frame 6, the last one
    // of the run.
    ASSERT_EQ(RunBolubo({"--scene", engine::sdl::kShowcaseScene, "--screenshot", "3:" + first.string(), "--screenshot",
                         "6:" + second.string(), "--frames", "6", "--data-dir", data_.string()}),
              0);
    CheckPhoneShowcase(Load(first));
    CheckPhoneShowcase(Load(second));
}
TEST_F(BoluboProgram, TheWindowOpensAsThePlayerLeftIt) {
    const std::string place = (data_ / engine::sdl::kWindowPlaceFile).string();
    ASSERT_EQ(RunBolubo({"--scene", "03_Title", "--data-dir", data_.string(), "--frames", "20", "--window-width", "400",
                         "--window-height", "700"}),
              0);
    const auto first = engine::sdl::LoadWindowPlace(place);
    ASSERT_TRUE(first.has_value()) << "closing keeps the window's place";
    EXPECT_EQ(first->width, 400);
    EXPECT_EQ(first->height, 700);
    EXPECT_FALSE(first->fullscreen);

    // Without a size on the command line the window takes the kept one; fullscreen stays on
    // and remembers the window it came from.
    ASSERT_EQ(RunBolubo({"--scene", "03_Title", "--data-dir", data_.string(), "--frames", "20", "--fullscreen"}), 0);
    const auto second = engine::sdl::LoadWindowPlace(place);
    ASSERT_TRUE(second.has_value());
    EXPECT_TRUE(second->fullscreen);
    EXPECT_EQ(second->width, 400);
    EXPECT_EQ(second->height, 700);
    ASSERT_EQ(RunBolubo({"--scene", "03_Title", "--data-dir", data_.string(), "--frames", "20"}), 0);
    // Compares the whole place: a run without --fullscreen must still keep fullscreen on, with 400
    // by 700 behind it.
    EXPECT_EQ(engine::sdl::LoadWindowPlace(place), second);

    // A scripted run (here the bot) leaves the player's window alone.
    ASSERT_EQ(RunBolubo({"--scene", "07_Main", "--bot", "--data-dir", data_.string(), "--frames", "20", "--window-width", "300"}), 0);
    // Had the bot's run saved its place, the width would now be 300 instead of 400.
    EXPECT_EQ(engine::sdl::LoadWindowPlace(place), second);

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next line reads it.
    std::ofstream(place) << "garbage\n";
    EXPECT_FALSE(engine::sdl::LoadWindowPlace(place).has_value());
    ASSERT_EQ(RunBolubo({"--scene", "03_Title", "--data-dir", data_.string(), "--frames", "20"}), 0)
        << "an unreadable file is no reason not to start";
    EXPECT_TRUE(engine::sdl::LoadWindowPlace(place).has_value()) << "and the next close writes a good one";
}

#endif
