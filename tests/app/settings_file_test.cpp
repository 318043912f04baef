// The deployment settings file: what it sets, and every mistake in it named with its place.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app/settings_file.h"
#include "support/scratch_dir.h"

namespace {

using bolubo::DeploymentSettings;
using bolubo::app::LoadSettingsFile;
using test_support::ScratchDir;
using test_support::WriteFile;

// The text names one key of [save] but not the salt, so this also shows that naming a table leaves
// its other keys alone. The untouched values are compared with a fresh DeploymentSettings rather
// than with literals, so a changed default does not break the test.
TEST(SettingsFile, SetsWhatItNamesAndLeavesTheRestAtTheShippedValues) {
    ScratchDir dir;
    WriteFile(dir.file("s.toml"), R"([save]
password = "another"
[ads]
test_mode = false
fill = "never"
[support]
mail_address = "help@example.org"
)");
    DeploymentSettings s;
    const DeploymentSettings shipped;
    ASSERT_EQ(LoadSettingsFile(dir.file("s.toml").string(), s), "");
    EXPECT_EQ(s.savePassword, "another");
    EXPECT_FALSE(s.adsTestMode);
    EXPECT_EQ(s.adsFill, "never");
    EXPECT_EQ(s.supportMailAddress, "help@example.org");
    EXPECT_EQ(s.saveSalt, shipped.saveSalt);
    EXPECT_EQ(s.leaderboardEndpoint, shipped.leaderboardEndpoint);
}

TEST(SettingsFile, EveryMistakeIsAnErrorWithItsLineAndColumnAndChangesNothing) {
    ScratchDir dir;
    const struct {
        const char* name;
        const char* text;
        // Lines and columns count from 1, and the column is that of the offending part: in
        // "title_id = 7" the key fills columns 1 to 8 and the value stands at 12, hence 2:12. For
        // the indented [sound] it is the name at column 4, not the bracket at 3.
        const char* error;  // after "FILE:"
    } cases[] = {
        {"misspelt key", "[save]\npassword = \"x\"\npasword = \"y\"\n", "3:1: unknown setting save.pasword"},
        {"unknown table", "[store]\nshare_url = \"https://a.example\"\n\n  [sound]\nvolume = 3\n", "4:4: unknown table [sound]"},
        {"key outside a table", "password = \"x\"\n", "1:1: unknown setting password"},
        {"number for a text", "[leaderboard]\ntitle_id = 7\n", "2:12: leaderboard.title_id must be a string"},
        {"text for a flag", "[ads]\ntest_mode = \"no\"\n", "2:13: ads.test_mode must be true or false"},
        {"empty password", "[save]\nsalt = \"s\"\npassword = \"\"\n", "3:12: save.password must not be empty"},
        {"unknown fill", "[ads]\n fill = \"sometimes\"\n", "2:9: ads.fill must be always, never or random"},
        {"not TOML", "[save\npassword = 1\n", "1:6: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("s.toml").string();
        WriteFile(path, c.text);
        DeploymentSettings s;
        const DeploymentSettings shipped;
        const std::string error = LoadSettingsFile(path, s);
        // Searching back from position 0 can match only at the start, so this is a prefix test.
        // The "not TOML" case gives just a position and leaves the wording after it open.
        EXPECT_EQ(error.rfind(path + ":" + c.error, 0), 0u) << error;
        EXPECT_EQ(s.savePassword, shipped.savePassword);
        EXPECT_EQ(s.adsTestMode, shipped.adsTestMode);
        EXPECT_EQ(s.saveSalt, shipped.saveSalt);
    }
}

// Opening a pipe that has no writer normally blocks, and /dev/zero has no end, so a loader that
// read without checking the file type could hang here instead of returning an error.
TEST(SettingsFile, OnlyARegularFileIsRead) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    // The expected reason is "a device", so the type has to be judged after following the link.
    std::filesystem::create_symlink("/dev/zero", dir.file("zero"));
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {{"fifo", "a pipe"}, {"zero", "a device"}, {"missing", "No such file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeploymentSettings s;
        const std::string error = LoadSettingsFile(dir.file(c.name).string(), s);
        EXPECT_NE(error.find(dir.file(c.name).string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
