// The reader for files the game did not write itself: whatever sits at the path, it returns
// promptly, within its cap, and says why it read nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "platform/bounded_file.h"
#include "support/scratch_dir.h"

namespace {

using engine::FileReadStatus;
using engine::ReadBoundedRegularFile;
using test_support::ScratchDir;
using test_support::WriteFile;

// The refusal table below spells this number out in its expected text, "larger than 4096 bytes",
// so the two have to change together.
constexpr size_t kCap = 4096;

// Reads on another thread, so a reader that blocks fails the test instead of hanging it; a
// blocked reader of a FIFO is released by opening its other end.
engine::FileReadResult ReadWithin(const std::filesystem::path& path, size_t cap, bool& returned) {
    // The async policy forces a real thread; a deferred task would never become ready in the wait
    // below. The lambda borrows path and cap, which holds because get() waits for it to finish
    // before this function returns.
    auto pending = std::async(std::launch::async, [&] { return ReadBoundedRegularFile(path.string(), cap); });
    returned = pending.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
    if (!returned) {
        // O_NONBLOCK makes this open fail at once when nobody is reading the FIFO, so the helper
        // cannot get stuck itself. Closing the write end then gives the released reader an end of
        // file.
        const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    }
    return pending.get();
}

TEST(BoundedFile, ReadsRegularFilesWholeUpToTheCap) {
    ScratchDir dir;
    // The binary entry passes its length, 5, because a string built from the bare literal would
    // stop at the NUL and hold just "a".
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"binary with NULs", std::string("a\0b\xff\n", 5)},
        {"exactly the cap", std::string(kCap, 'x')},
        {"larger than one read chunk", std::string(kCap - 1, 'y')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case rewrites the same file. The last one, 4095 bytes, follows one of 4096, so a
        // byte left over from the longer content would show in the comparison.
        WriteFile(dir.file("f"), c.bytes);
        const auto r = ReadBoundedRegularFile(dir.file("f").string(), kCap);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.bytes, c.bytes);
        EXPECT_TRUE(r.error.empty());
    }
    WriteFile(dir.file("big"), std::string(200 * 1024, 'z'));
    const auto big = ReadBoundedRegularFile(dir.file("big").string(), 300 * 1024);
    ASSERT_TRUE(big.ok()) << big.error;
    EXPECT_EQ(big.bytes.size(), 200u * 1024);
}

TEST(BoundedFile, RefusesWhatIsNotARegularFileWithoutBlockingAndSaysWhy) {
    ScratchDir dir;
    WriteFile(dir.file("over"), std::string(kCap + 1, 'x'));
    // Nobody opens the other end, so a plain blocking open for reading would wait here for good.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("directory"));
    // An endless source: it never reaches end of file, so a reader that waits for one would not
    // return.
    std::filesystem::create_symlink("/dev/zero", dir.file("zero"));
    std::filesystem::create_symlink(dir.file("fifo"), dir.file("link-to-fifo"));
    std::filesystem::create_symlink(dir.file("nowhere"), dir.file("dangling"));

    // Each name is also the file name under the scratch directory. "missing" is deliberately not
    // created above.
    const struct {
        const char* name;
        FileReadStatus status;
        const char* reason;  // a word of the error text
    } cases[] = {
        {"over", FileReadStatus::TooLarge, "larger than 4096 bytes"},
        {"fifo", FileReadStatus::NotRegular, "a pipe"},
        {"link-to-fifo", FileReadStatus::NotRegular, "a pipe"},
        {"zero", FileReadStatus::NotRegular, "a device"},
        {"directory", FileReadStatus::NotRegular, "a directory"},
        {"missing", FileReadStatus::Missing, "No such file"},
        {"dangling", FileReadStatus::Missing, "No such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool returned = false;
        const auto r = ReadWithin(dir.file(c.name), kCap, returned);
        EXPECT_TRUE(returned) << "the reader blocked";
        EXPECT_EQ(r.status, c.status) << r.error;
        EXPECT_TRUE(r.bytes.empty());
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        // For a link this is the path the caller asked for, not that of its target.
        EXPECT_NE(r.error.find(dir.file(c.name).string()), std::string::npos) << "the error names the path: " << r.error;
    }
}

TEST(BoundedFile, AFileWithoutReadPermissionIsUnreadableNotMissing) {
    if (::geteuid() == 0) GTEST_SKIP() << "file modes do not stop root";
    ScratchDir dir;
    WriteFile(dir.file("locked"), "secret");
    // Mode 0 takes the read permission from the owner too, while the file itself still exists.
    ASSERT_EQ(::chmod(dir.file("locked").c_str(), 0), 0);
    const auto r = ReadBoundedRegularFile(dir.file("locked").string(), kCap);
    EXPECT_EQ(r.status, FileReadStatus::Unreadable);
    EXPECT_NE(r.error.find("Permission denied"), std::string::npos) << r.error;
}

}  // namespace
