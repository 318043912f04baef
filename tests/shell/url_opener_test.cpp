// The desktop URL opener hands the address to its program as one argument, without a shell,
// and refuses every other scheme.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "platform/services/url_opener_desktop.h"
#include "shell/shell_fixture.h"

using namespace shell_test;

namespace {

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A stand-in for xdg-open that records how many arguments it got and each one on a line.
        program_ = dir_.file("record-args").string();
        out_ = dir_.file("args.txt").string();
        WriteFile(program_, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + out_ + ".part\"\nmv \"" + out_ + ".part\" \"" + out_ + "\"\n");
        chmod(program_.c_str(), 0700);
    }
    // What the program wrote, once it has run (it runs detached).
    std::string Recorded() {
        for (int i = 0; i < 500 && !std::filesystem::exists(out_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return ReadFile(out_);
    }
    ScratchDir dir_;
    std::string program_, out_;
};

}  // namespace

TEST_F(UrlOpenerTest, ShellMetacharactersReachTheProgramAsOneArgument) {
    engine::DesktopUrlOpener opener(program_);
    const std::string url = "https://bolubo.example/a b?x=$(touch pwned)&y=`id`;rm -rf ~ | cat 'q' \"d\" *";
    ASSERT_TRUE(opener.Open(url));
    EXPECT_EQ(Recorded(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir_.file("pwned")));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(UrlOpenerTest, MailtoIsOpened) {
    engine::DesktopUrlOpener opener(program_);
    ASSERT_TRUE(opener.Open("mailto:support@bolubo.example?subject=%E3%80%90&body=a%20b"));
    EXPECT_EQ(Recorded(), "1\nmailto:support@bolubo.example?subject=%E3%80%90&body=a%20b\n");
}

TEST_F(UrlOpenerTest, OtherSchemesAndControlCharactersAreRefused) {
    engine::DesktopUrlOpener opener(program_);
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "-e", "", "https://", "ftp://x",
                            "https://bolubo.example/\nsecond line", "/usr/bin/xterm"})
        EXPECT_FALSE(opener.Open(url)) << url;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(out_));
}

TEST_F(UrlOpenerTest, MissingProgramIsReportedWithoutBlocking) {
    engine::DesktopUrlOpener opener(dir_.file("no-such-opener").string());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(opener.Open("https://bolubo.example/"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // The game names the missing program to the player; an opener that ran names none.
    EXPECT_EQ(opener.MissingHelper(), dir_.file("no-such-opener").string());
    engine::DesktopUrlOpener working(program_);
    EXPECT_TRUE(working.Open("https://bolubo.example/"));
    EXPECT_EQ(working.MissingHelper(), "");
}

TEST_F(UrlOpenerTest, DoesNotWaitForTheProgram) {
    const std::string slow = dir_.file("slow-opener").string();
    WriteFile(slow, "#!/bin/sh\nsleep 3\n");
    chmod(slow.c_str(), 0700);
    engine::DesktopUrlOpener opener(slow);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(opener.Open("https://bolubo.example/"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // Give the detached shell time to open its script before the directory goes.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}
