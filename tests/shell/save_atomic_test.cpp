// A save replaces the file whole or not at all: a failed write leaves the old file and the
// memory as they were, and a process killed at any moment of a save leaves a readable file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/internal/engine.h"
#include "platform/log.h"
#include "shell/message_box_manager.h"
#include "shell/save_data.h"
#include "shell/shell_fixture.h"

using bolubo::SaveData;
using namespace shell_test;

namespace {

// A payload whose text can be told from any other generation's, in length and content.
std::string Payload(int generation) {
    std::string out;
    for (int i = 0; i < 200 + (generation * 37) % 700; ++i) out += static_cast<char>('a' + (generation + i) % 26);
    return out;
}

class SaveAtomicTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        bolubo::MessageBoxManager::RegisterTemplate();
        engine::SceneManager::Register("Blank", [](engine::Scene&) {});
        engine::Runtime::Boot("Blank");
    }

    // Runs body in a child process and returns its exit code.
    template <class Body>
    int InChild(Body body) {
        const pid_t pid = fork();
        if (pid == 0) _exit(body());
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool OnlyTheSaveFileIsLeft() {
        for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
            if (e.path().filename() != "savedata.json") return false;
        return true;
    }
};

}  // namespace

TEST_F(SaveAtomicTest, FailedWriteKeepsTheOldFileAndTheMemory) {
    SaveData::SetString("Payload", "old");
    ASSERT_TRUE(SaveData::Save());
    const std::string before = ReadFile(SavePath());

    // A file-size limit makes the write fail part way, as a full disk would.
    const int result = InChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(before.size() + 40), static_cast<rlim_t>(before.size() + 40)};
        setrlimit(RLIMIT_FSIZE, &limit);
        engine::Log::ClearRecent();
        SaveData::SetString("Payload", std::string(5000, 'n'));
        if (SaveData::Save()) return 10;
        if (SaveData::GetString("Payload") != std::string(5000, 'n')) return 11;
        if (!engine::Log::Contains(engine::Tr(SaveData::SAVE_FAILED_MESSAGE))) return 12;
        if (Dialogs().size() != 1) return 13;
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFile(SavePath()), before);
    EXPECT_TRUE(OnlyTheSaveFileIsLeft()) << "the temporary file is removed";
    Restart();
    EXPECT_EQ(SaveData::GetString("Payload"), "old");
}

TEST_F(SaveAtomicTest, UnwritableDirectoryKeepsTheOldFile) {
    SaveData::SetString("Payload", "old");
    ASSERT_TRUE(SaveData::Save());
    const std::string before = ReadFile(SavePath());
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Permissions do not bind the superuser: then the failing save runs in a child that has
    // given up its rights, and reports back through its exit code.
    auto failingSave = [this] {
        SaveData::SetString("Payload", "new");
        const bool saved = SaveData::Save();
        const bool kept = SaveData::GetString("Payload") == "new";
        const bool told = Dialogs().size() == 1u;
        return (saved ? 1 : 0) | (kept ? 0 : 2) | (told ? 0 : 4);
    };
    const int outcome = geteuid() != 0 ? failingSave() : InChild([&] {
        if (setgid(65534) != 0 || setuid(65534) != 0) return 8;
        return failingSave();
    });
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(outcome & 8, 0) << "could not give up the superuser's rights";
    EXPECT_EQ(outcome & 1, 0) << "the save reported success";
    EXPECT_EQ(outcome & 2, 0) << "the memory lost the new value";
    EXPECT_EQ(outcome & 4, 0) << "no dialog told the player";
    EXPECT_EQ(ReadFile(SavePath()), before);
}

TEST_F(SaveAtomicTest, KilledWhileSavingLeavesOldOrNewNeverGarbage) {
    SaveData::SetInt("Generation", 0);
    SaveData::SetString("Payload", Payload(0));
    ASSERT_TRUE(SaveData::Save());

    // Kill moments spread over a few saves' time.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) SaveData::Save();
    const auto perSave = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start) / 3;
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<long> delay(0, 4 * perSave.count() + 2000);

    int highest = 0;
    constexpr int kKills = 300;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t pid = fork();
        if (pid == 0) {
            SaveData::ResetStatics();
            for (int g = SaveData::GetInt("Generation") + 1; g < 1000000; ++g) {
                SaveData::SetInt("Generation", g);
                SaveData::SetString("Payload", Payload(g));
                SaveData::Save();
            }
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
        ::kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);

        Restart();
        engine::Log::ClearRecent();
        const int generation = SaveData::GetInt("Generation", -1);
        ASSERT_FALSE(engine::Log::Contains(engine::Tr(SaveData::LOAD_FAILED_MESSAGE))) << "after kill " << kill;
        ASSERT_GE(generation, highest) << "after kill " << kill;
        ASSERT_EQ(SaveData::GetString("Payload"), Payload(generation)) << "after kill " << kill;
        ASSERT_TRUE(OnlyTheSaveFileIsLeft()) << "a cut-off temporary file is cleared by the next start";
        highest = generation;
    }
    // The kills landed while saves were running, not only before the first one.
    EXPECT_GT(highest, 10);
}

TEST_F(SaveAtomicTest, StartUpClearsOnlyTemporariesWhoseWriterIsGone) {
    ASSERT_TRUE(SaveData::Save());
    // A child that has ended: its number names no running process.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const pid_t self = getpid();
    const auto anHourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);

    struct Case {
        const char* name;
        pid_t writer;
        bool locked;    // the writer holds the file's lock, as it does while it writes
        bool old;       // last written an hour ago
        bool survives;
    } cases[] = {
        {"a live writer in the middle of its save", self, true, true, true},
        {"a live writer that has just created its file", self, false, false, true},
        {"a writer that was killed", gone, false, false, false},
        {"an hour-old file of a number in use again", self, false, true, false},
    };
    std::vector<int> locks;
    for (const Case& c : cases) {
        const std::filesystem::path p = dir_.file("savedata.json.tmp-" + std::to_string(c.writer) + "-" + std::to_string(&c - cases));
        WriteFile(p, "half a save");
        if (c.old) std::filesystem::last_write_time(p, anHourAgo);
        if (c.locked) {
            locks.push_back(::open(p.c_str(), O_RDWR));
            ASSERT_EQ(::flock(locks.back(), LOCK_EX), 0);
        }
    }
    Restart();
    (void)SaveData::Keys();  // another instance starts and reads the store
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path p = dir_.file("savedata.json.tmp-" + std::to_string(c.writer) + "-" + std::to_string(&c - cases));
        EXPECT_EQ(std::filesystem::exists(p), c.survives);
    }
    for (int fd : locks) ::close(fd);
}

TEST_F(SaveAtomicTest, AnotherInstanceStartingNeverBreaksASave) {
    SaveData::SetInt("Generation", 0);
    ASSERT_TRUE(SaveData::Save());
    int toChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t saver = fork();
    if (saver == 0) {
        // Saves until told to stop; exits with the number of failed saves.
        ::close(toChild[1]);
        ::fcntl(toChild[0], F_SETFL, O_NONBLOCK);
        int failed = 0;
        char stop = 0;
        for (int g = 1; ::read(toChild[0], &stop, 1) != 1; ++g) {
            SaveData::SetInt("Generation", g);
            if (!SaveData::Save()) ++failed;
        }
        _exit(std::min(failed, 100));
    }
    ::close(toChild[0]);
    // Start-ups until the saver has made a few hundred saves meanwhile (or time is up).
    int starts = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (; SaveData::GetInt("Generation") < 300 && std::chrono::steady_clock::now() < deadline; ++starts) Restart();
    EXPECT_GE(SaveData::GetInt("Generation"), 300) << "the saver made too few saves to tell";
    ASSERT_EQ(::write(toChild[1], "x", 1), 1);
    ::close(toChild[1]);
    int status = 0;
    waitpid(saver, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed while another instance started " << starts << " times";
}

TEST_F(SaveAtomicTest, AFileMadeUnreadableIsKeptByteForByteByTheNextSave) {
    SaveData::SetInt("HighScore", 48210);
    SaveData::SetString("UserName", "あいこ");
    ASSERT_TRUE(SaveData::Save());
    const std::string before = ReadFile(SavePath());
    ASSERT_EQ(::chmod(SavePath().c_str(), 0), 0);
    // The game's start: the load fails (permission denied), the player is told where the file is
    // kept, and the data check's save goes ahead. The superuser reads any file: then this runs
    // in a child that has given up its rights and owns the directory.
    auto startAndSave = [this] {
        Restart();
        const bool empty = SaveData::Keys().empty();
        const auto dialogs = Dialogs();
        const std::string shown = dialogs.size() == 1 ? dialogs.front()->GetComponent<bolubo::MessageBoxManager>()->Message() : "";
        const bool told = shown.find("Permission denied") != std::string::npos &&
                          shown.find("savedata.json.unreadable-") != std::string::npos;
        SaveData::SetInt("BGMSetting", 2);
        const bool saved = SaveData::Save();
        return (empty ? 0 : 1) | (told ? 0 : 2) | (saved ? 0 : 4);
    };
    int outcome = 0;
    if (geteuid() != 0) {
        outcome = startAndSave();
    } else {
        ASSERT_EQ(::chown(dir_.path().c_str(), 65534, 65534), 0);
        outcome = InChild([&] {
            if (setgid(65534) != 0 || setuid(65534) != 0) return 8;
            return startAndSave();
        });
        ASSERT_EQ(::chown(dir_.path().c_str(), 0, 0), 0);
    }
    EXPECT_EQ(outcome & 8, 0) << "could not give up the superuser's rights";
    EXPECT_EQ(outcome & 1, 0) << "an unreadable file loaded as something";
    EXPECT_EQ(outcome & 2, 0) << "the dialog did not give the reason and the kept name";
    EXPECT_EQ(outcome & 4, 0) << "the save failed";

    std::vector<std::filesystem::path> kept;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
        if (e.path().filename().string().rfind("savedata.json.unreadable-", 0) == 0) kept.push_back(e.path());
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_EQ(::chmod(kept[0].c_str(), 0600), 0);
    EXPECT_EQ(ReadFile(kept[0]), before) << "the unreadable file is on disk byte for byte";
    Restart();
    EXPECT_EQ(SaveData::GetInt("BGMSetting"), 2) << "the new save is the one the game reads";
}
