// The save file when the disk turns against it: a full disk during a save, a read-only data
// directory, and a file cut short at every byte. The old file survives every failed save, the
// player is told, and a file that cannot be read loads as an empty store, never as part of one.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "faults/game_fixture.h"
#include "platform/internal/engine.h"
#include "platform/log.h"
#include "rules/game_data.h"
#include "shell/message_box_manager.h"
#include "shell/save_data.h"
#include "shell/save_key.h"

namespace faults {
namespace {

using bolubo::GameData;
using bolubo::SaveData;
using bolubo::SaveKey;
using namespace std::chrono_literals;

constexpr size_t kDiskBytes = 256 * 1024;

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }
// A dialog's first line: the headline the player reads.
std::string Headline(const std::string& message) { return message.substr(0, message.find('\n')); }

class SaveFaults : public GameTest {
protected:
    // The store of a player who has played before: settings, progress and a leaderboard id.
    void StoreAPlayedGame(const std::string& padding = "") {
        SaveData::SetString(SaveKey::IsFirstPlaying, "1");
        SaveData::SetInt(SaveKey::BGMSetting, GameData::SETTING_SOUND_ON);
        SaveData::SetInt(SaveKey::SESetting, GameData::SETTING_SOUND_ON);
        SaveData::SetInt(SaveKey::HighScore, 48210);
        SaveData::SetInt(SaveKey::UserClearLevel, 37);
        SaveData::SetString(SaveKey::UserName, "あいこ Aiko");
        SaveData::SetString(SaveKey::CUSTOM_ID_SAVE_KEY, "k3v9x2m0q8w7e6r5t4y3u2i1o0p9a8s7");
        if (!padding.empty()) SaveData::SetString("Padding", padding);
        ASSERT_TRUE(SaveData::Save());
        SaveData::ResetStatics();
    }
    // Frames until the scene is shown, noting every dialog the player saw on the way.
    std::set<std::string> RunUntilScene(const std::string& scene, std::chrono::milliseconds timeout = 10s) {
        std::set<std::string> seen;
        RunUntil(
            [&] {
                for (const std::string& m : DialogMessages()) seen.insert(m);
                return ActiveScene() == scene;
            },
            timeout);
        RunFrames(60);  // a second on the new screen: a dialog shown on the way must still be there
        for (const std::string& m : DialogMessages()) seen.insert(m);
        return seen;
    }
    void Report(const std::string& line) {
        std::cout << "[fault] " << line << "\n";
        RecordProperty("player_saw", line);
    }
};

TEST_F(SaveFaults, AFullDiskDuringASaveKeepsTheOldFileAndTellsThePlayer) {
    MemoryDisk disk(kDiskBytes);
    if (!disk.mounted()) GTEST_SKIP() << "no small tmpfs to fill: " << disk.whyNot();
    struct Case {
        const char* name;
        size_t padding;  // bytes of extra text in the store: a save larger than the room left
        size_t leave;    // bytes left free on the disk
    } cases[] = {
        {"the disk is already full", 0, 0},
        {"the disk fills in the middle of the save", 20000, 8192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quit();
        disk.Unfill();
        UseFilesDir(disk.path());
        StoreAPlayedGame(std::string(c.padding, 'p'));
        const std::string before = ReadFile(SavePath());

        Boot(GameData::Scene_Option);
        ASSERT_EQ(ActiveScene(), GameData::Scene_Option);
        disk.Fill(c.leave);
        // Music off: the switch saves at once.
        ASSERT_TRUE(TapOn("BGMVolumeButton"));
        const std::string message = DialogMessage();
        EXPECT_TRUE(StartsWith(message, engine::Tr(SaveData::SAVE_FAILED_MESSAGE))) << message;
        EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
        EXPECT_EQ(ReadFile(SavePath()), before) << "the old file is untouched";
        EXPECT_EQ(Listing(disk.path()), "filler savedata.json") << "no half-written file is left";
        EXPECT_EQ(SaveData::GetInt(SaveKey::BGMSetting), GameData::SETTING_SOUND_OFF) << "the choice is kept in memory";
        Report(std::string("full disk, ") + c.name + ": dialog \"" + Headline(message) +
               "\" + the system's reason; the old file stays");

        // The player closes the dialog and goes on; once there is room again, the next save
        // writes what memory holds.
        CloseDialogs();
        EXPECT_EQ(ActiveScene(), GameData::Scene_Option);
        disk.Unfill();
        ASSERT_TRUE(TapOn("SEVolumeButton"));
        EXPECT_TRUE(DialogMessages().empty());
        Quit();
        EXPECT_EQ(SaveData::GetInt(SaveKey::BGMSetting), GameData::SETTING_SOUND_OFF);
        EXPECT_EQ(SaveData::GetInt(SaveKey::SESetting), GameData::SETTING_SOUND_OFF);
        EXPECT_EQ(SaveData::GetInt(SaveKey::HighScore), 48210);
    }
}

// A data directory the game may read but not write: a read-only mount for root (whom file modes
// do not stop), the directory's mode for anyone else.
class ReadOnlyDirectory {
public:
    ReadOnlyDirectory() : disk_(geteuid() == 0 ? std::make_unique<MemoryDisk>(kDiskBytes) : nullptr) {}
    bool usable(std::string& whyNot) const {
        if (disk_ && !disk_->mounted()) whyNot = disk_->whyNot();
        return !disk_ || disk_->mounted();
    }
    std::filesystem::path path(const ScratchDir& fallback) const { return disk_ ? disk_->path() : fallback.path(); }
    bool Lock(const std::filesystem::path& dir, bool locked) {
        if (disk_) return disk_->MakeReadOnly(locked);
        return ::chmod(dir.c_str(), locked ? 0500 : 0700) == 0;
    }

private:
    std::unique_ptr<MemoryDisk> disk_;
};

TEST_F(SaveFaults, AReadOnlyDataDirectoryStillLoadsAndEverySaveFailsVisibly) {
    ReadOnlyDirectory readOnly;
    std::string whyNot;
    if (!readOnly.usable(whyNot)) GTEST_SKIP() << "no read-only directory to be had: " << whyNot;
    const std::filesystem::path dir = readOnly.path(scratch);
    UseFilesDir(dir);
    StoreAPlayedGame();
    const std::string before = ReadFile(SavePath());
    ASSERT_TRUE(readOnly.Lock(dir, true));

    // Start-up reads the file as always: nothing to write on a played game.
    Boot(GameData::Scene_Splash);
    const std::set<std::string> atStart = RunUntilScene(GameData::Scene_Title);
    EXPECT_EQ(ActiveScene(), GameData::Scene_Title);
    EXPECT_TRUE(atStart.empty()) << *atStart.begin();
    EXPECT_EQ(SaveData::GetInt(SaveKey::HighScore), 48210);
    EXPECT_EQ(SaveData::GetString(SaveKey::UserName), "あいこ Aiko");

    // A setting changed in the options cannot be saved: the player is told, the file stays.
    Boot(GameData::Scene_Option);
    ASSERT_TRUE(TapOn("BGMVolumeButton"));
    const std::string message = DialogMessage();
    EXPECT_TRUE(StartsWith(message, engine::Tr(SaveData::SAVE_FAILED_MESSAGE))) << message;
    EXPECT_EQ(ReadFile(SavePath()), before);
    EXPECT_EQ(Listing(dir), "savedata.json");
    Report("read-only data directory, played game: start-up silent, title reached; a changed setting shows \"" +
           Headline(message) + "\" + the reason; the file stays");
    CloseDialogs();
    EXPECT_EQ(ActiveScene(), GameData::Scene_Option);
    ASSERT_TRUE(readOnly.Lock(dir, false));
}

TEST_F(SaveFaults, AFirstStartInAReadOnlyDirectoryReachesTheTitleWithDefaults) {
    ReadOnlyDirectory readOnly;
    std::string whyNot;
    if (!readOnly.usable(whyNot)) GTEST_SKIP() << "no read-only directory to be had: " << whyNot;
    const std::filesystem::path dir = readOnly.path(scratch);
    UseFilesDir(dir);
    ASSERT_TRUE(readOnly.Lock(dir, true));

    engine::Log::ClearRecent();
    Boot(GameData::Scene_Splash);
    const std::set<std::string> seen = RunUntilScene(GameData::Scene_Title);
    EXPECT_EQ(ActiveScene(), GameData::Scene_Title);
    EXPECT_TRUE(engine::Log::Contains(engine::Tr(SaveData::SAVE_FAILED_MESSAGE))) << "the first-run save failed and says so";
    EXPECT_EQ(SaveData::GetInt(SaveKey::BGMSetting), GameData::SETTING_SOUND_ON) << "the defaults hold in memory";
    EXPECT_EQ(SaveData::GetString(SaveKey::UserName), "No Name");
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    std::string shown = "no dialog";
    for (const std::string& m : seen)
        if (StartsWith(m, engine::Tr(SaveData::SAVE_FAILED_MESSAGE))) shown = "dialog \"" + Headline(m) + "\"";
    EXPECT_NE(shown, "no dialog") << "the player is told that nothing could be saved";
    const std::vector<std::string> onTitle = DialogMessages();
    ASSERT_EQ(onTitle.size(), 1u) << "the dialog stays until the player closes it";
    EXPECT_TRUE(StartsWith(onTitle.front(), engine::Tr(SaveData::SAVE_FAILED_MESSAGE)));
    CloseDialogs();
    EXPECT_TRUE(DialogMessages().empty());
    EXPECT_EQ(ActiveScene(), GameData::Scene_Title);
    Report("read-only data directory, first start: " + shown + " over the title until closed; the defaults hold in memory");
    ASSERT_TRUE(readOnly.Lock(dir, false));
}

TEST_F(SaveFaults, AFileCutShortAtAnyByteLoadsWholeOrNotAtAll) {
    StoreAPlayedGame();
    const std::string whole = ReadFile(SavePath());
    ASSERT_GT(whole.size(), 100u);
    std::vector<std::string> keys;
    std::vector<std::string> values;
    for (const std::string& k : SaveData::Keys()) {
        keys.push_back(k);
        values.push_back(SaveData::GetString(k));
    }
    SaveData::ResetStatics();

    // A scene with the dialog template, so a failed load shows its dialog as in the game.
    bolubo::MessageBoxManager::RegisterTemplate();
    engine::SceneManager::Register("Blank", [](engine::Scene&) {});
    engine::Runtime::Boot("Blank");

    int loadedWhole = 0;
    int failedCleanly = 0;
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE("cut at byte " + std::to_string(cut) + " of " + std::to_string(whole.size()));
        const std::string prefix = whole.substr(0, cut);
        WriteFile(SavePath(), prefix);
        SaveData::ResetStatics();
        engine::Log::ClearRecent();
        const std::vector<std::string> loadedKeys = SaveData::Keys();
        const bool failed = engine::Log::Contains(engine::Tr(SaveData::LOAD_FAILED_MESSAGE));
        if (failed) {
            ++failedCleanly;
            EXPECT_TRUE(loadedKeys.empty()) << "a failed load leaves the store empty";
            ASSERT_EQ(DialogMessages().size(), 1u);
            EXPECT_TRUE(StartsWith(DialogMessage(), engine::Tr(SaveData::LOAD_FAILED_MESSAGE)));
        } else {
            ++loadedWhole;
            ASSERT_EQ(loadedKeys, keys) << "a load that succeeds has every entry";
            for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(SaveData::GetString(keys[i]), values[i]);
            EXPECT_TRUE(DialogMessages().empty());
        }
        EXPECT_EQ(ReadFile(SavePath()), prefix) << "loading never writes";
        for (engine::GameObject* g : engine::Runtime::AllObjects())
            if (g->GetComponent<bolubo::MessageBoxManager>()) engine::Destroy(g);
        backend.Step();
    }
    // Only the final line feed may go.
    EXPECT_EQ(loadedWhole, 2);
    EXPECT_EQ(failedCleanly, static_cast<int>(whole.size()) - 1);
    Report("save file cut at each of " + std::to_string(whole.size() + 1) + " lengths: " + std::to_string(loadedWhole) +
           " loaded whole (the full file, and without its final line feed), " + std::to_string(failedCleanly) +
           " showed \"" + Headline(engine::Tr(SaveData::LOAD_FAILED_MESSAGE)) + "\" with an empty store");

    // After a failed load the next save writes a whole file again.
    WriteFile(SavePath(), whole.substr(0, whole.size() / 2));
    SaveData::ResetStatics();
    SaveData::SetInt(SaveKey::HighScore, 7);
    ASSERT_TRUE(SaveData::Save());
    SaveData::ResetStatics();
    EXPECT_EQ(SaveData::GetInt(SaveKey::HighScore), 7);
}

TEST_F(SaveFaults, AFileTheGameCannotReadAtStartUpIsKeptByteForByte) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&, const std::string& whole)> spoil;
        const char* password;  // the one the game starts with
    } cases[] = {
        {"cut in half", [](const std::filesystem::path& p, const std::string& whole) { WriteFile(p, whole.substr(0, whole.size() / 2)); },
         "quimbex"},
        {"read with another password", [](const std::filesystem::path&, const std::string&) {}, "a-changed-password"},
        {"from a newer version", [](const std::filesystem::path& p, const std::string&) {
             WriteFile(p, "\xEF\xBB\xBF" + SaveData::SaveDataBase::Encrypt(R"({"keys":["HighScore","Stats"],"values":["48210",{"rounds":12}]})") + "\n");
         }, "quimbex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quit();
        for (const auto& e : std::filesystem::directory_iterator(scratch.path())) std::filesystem::remove_all(e.path());
        GameData::Settings().savePassword = "quimbex";
        StoreAPlayedGame();
        c.spoil(SavePath(), ReadFile(SavePath()));
        const std::string unreadable = ReadFile(SavePath());
        GameData::Settings().savePassword = c.password;

        Boot(GameData::Scene_Splash);
        const std::set<std::string> seen = RunUntilScene(GameData::Scene_Title);
        EXPECT_EQ(ActiveScene(), GameData::Scene_Title);
        std::string shown;
        for (const std::string& m : seen)
            if (StartsWith(m, engine::Tr(SaveData::LOAD_FAILED_MESSAGE))) shown = m;
        ASSERT_FALSE(shown.empty()) << "the player is told";
        const size_t at = shown.find(engine::Tr(SaveData::KEPT_FILE_MESSAGE));
        ASSERT_NE(at, std::string::npos) << "the dialog says where the file was kept: " << shown;
        const size_t from = at + engine::Tr(SaveData::KEPT_FILE_MESSAGE).size();
        const std::string kept = shown.substr(from, shown.find('\n', from) - from);
        const std::vector<std::string> onTitle = DialogMessages();
        ASSERT_EQ(onTitle.size(), 1u) << "the dialog stays until the player closes it";
        CloseDialogs();
        EXPECT_EQ(ActiveScene(), GameData::Scene_Title);

        // The data check saved the first-run defaults; the old file is on disk as it was.
        Quit();
        EXPECT_EQ(SaveData::GetString(SaveKey::UserName), "No Name");
        EXPECT_EQ(ReadFile(scratch.file(kept)), unreadable) << kept;
        EXPECT_EQ(Listing(scratch.path()), "savedata.json " + kept);
        if (std::string(c.password) != "quimbex") {
            // With its own password back, the kept file still holds the player's progress.
            GameData::Settings().savePassword = "quimbex";
            std::filesystem::rename(scratch.file(kept), SavePath());
            Quit();
            EXPECT_EQ(SaveData::GetInt(SaveKey::HighScore), 48210);
        }
        Report(std::string("save file ") + c.name + " at start-up: dialog \"" + Headline(shown) +
               "\" naming the kept file; the title opens, the old bytes stay as " + kept.substr(0, kept.find('-')) + "-…");
    }
    GameData::Settings().savePassword = "quimbex";
}

}  // namespace
}  // namespace faults
