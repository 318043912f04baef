// Screen captures written and read back: every channel of every pixel kept (alpha too), rows
// taken at the given pitch, and files that cannot be read or written reported, not crashed on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl/png_file.h"

namespace {

namespace fs = std::filesystem;

// A round trip and a set of failures for WritePng and ReadPng, run in a scratch folder that is
// made before each test and removed with its contents afterwards. The first test writes a padded
// buffer and compares what is read back with a tightly packed copy built alongside it. The second
// gives both functions paths and files that must fail, and checks the false result, the error text
// and the untouched picture.
class PngFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps two runs at the same time from deleting each other's files.
        dir_ = fs::temp_directory_path() / ("bolubo-png-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(PngFile, PixelsComeBackExactlyFromRowsWithPadding) {
    const int width = 5, height = 3, pitchWords = 8;  // three padding words after each row
    // The fill ends in 0xEF where every real pixel ends in 0x99, so a padding word taken for a
    // pixel breaks the comparison.
    std::vector<uint32_t> rows(static_cast<size_t>(pitchWords) * height, 0xDEADBEEFu);
    std::vector<uint32_t> expected;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Column 0 gets 255 and columns 1 to 4 get 60, 120, 180 and 240, so colours under
            // partial alpha must survive too.
            const uint32_t alpha = x == 0 ? 0xFFu : static_cast<uint32_t>(x * 60);  // opaque to clear
            const uint32_t argb = alpha << 24 | static_cast<uint32_t>(40 * y + 7) << 16 | static_cast<uint32_t>(50 * x) << 8 | 0x99u;
            rows[static_cast<size_t>(y) * pitchWords + x] = argb;
            expected.push_back(argb);
        }
    const std::string path = (dir_ / "capture.png").string();
    std::string error;
    // The pitch is in bytes: 8 words make 32, while the pixels of a row fill only 20.
    ASSERT_TRUE(engine::sdl::WritePng(path, rows.data(), width, height, pitchWords * 4, error)) << error;
    engine::sdl::art::Picture back;
    ASSERT_TRUE(engine::sdl::ReadPng(path, back, error)) << error;
    EXPECT_EQ(back.width, width);
    EXPECT_EQ(back.height, height);
    EXPECT_EQ(back.pixels, expected);
}

TEST_F(PngFile, FilesThatCannotBeReadOrWrittenAreReported) {
    engine::sdl::art::Picture kept;
    kept.width = 1;
    kept.height = 1;
    kept.pixels = {0xFF102030u};
    std::string error;
    const fs::path notPng = dir_ / "notes.png";
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(notPng) << "not an image";
    const fs::path truncated = dir_ / "cut.png";
    {
        const uint32_t px[4] = {0xFF000000u, 0xFFFFFFFFu, 0xFF00FF00u, 0xFFFF0000u};
        ASSERT_TRUE(engine::sdl::WritePng(truncated.string(), px, 2, 2, 8, error)) << error;
        // Half of a valid file still begins like a PNG, so the failure comes later than for the
        // plain text.
        fs::resize_file(truncated, fs::file_size(truncated) / 2);
    }
    for (const fs::path& bad : {notPng, truncated, dir_ / "missing.png"}) {
        // Cleared each round, or the message of the previous file could still be there.
        error.clear();
        EXPECT_FALSE(engine::sdl::ReadPng(bad.string(), kept, error)) << bad;
        EXPECT_NE(error.find(bad.string()), std::string::npos) << error;
        EXPECT_EQ(kept.pixels, std::vector<uint32_t>{0xFF102030u}) << "a failed read leaves the picture as it was";
    }
    error.clear();
    const std::string unwritable = (dir_ / "no-such-folder" / "shot.png").string();
    EXPECT_FALSE(engine::sdl::WritePng(unwritable, kept.pixels.data(), 1, 1, 4, error));
    EXPECT_NE(error.find(unwritable), std::string::npos) << error;
}

}  // namespace
