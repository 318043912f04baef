// The store's behaviour around the file: load failures, partial lists, number parsing, keys.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/crypto.h"
#include "platform/internal/engine.h"
#include "platform/log.h"
#include "rules/game_data.h"
#include "shell/message_box_manager.h"
#include "shell/save_data.h"
#include "shell/save_key.h"
#include "shell/shell_fixture.h"

using bolubo::SaveData;
using Base = bolubo::SaveData::SaveDataBase;
using namespace shell_test;

namespace {

// Drives SaveData against save files that the tests write, spoil or replace, and checks what it
// returns, what the dialog says and what is left in the directory. The store loads on its first
// access after Restart(), so a test can restart, put a file in place and then read. A failed load
// leaves the store empty and the file untouched; the next save moves that file to the name the
// dialog gave. The last two tests check that adding entries stays cheap and keeps their order.
constexpr const char kBom[] = "\xEF\xBB\xBF";
constexpr const char kLoadFailed[] = "セーブデータのロードに失敗しました。\n";

// The first `blocks` cipher blocks of a file body: decrypts, but to a cut-off text.
std::string CutToBlocks(const std::string& body, size_t blocks) {
    // CBC decrypts a block from itself and the one before it, so leading blocks survive the cut.
    // The 39 bytes of HighScore JSON fill three blocks; keeping two leaves 32 bytes, which end
    // right after "values":[ and so fail as JSON, not as a cipher. A count above the body's own
    // would lengthen it instead.
    engine::crypto::Bytes cipher = engine::crypto::Base64Decode(body);
    cipher.resize(blocks * 16);
    return engine::crypto::Base64Encode(cipher);
}

class SaveStoreTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        bolubo::MessageBoxManager::RegisterTemplate();
        // Registered before Boot names it. The scene's builder adds nothing, so it contributes no
        // dialog to those the tests count.
        engine::SceneManager::Register("Blank", [](engine::Scene&) {});
        engine::Runtime::Boot("Blank");
    }
    void WriteBody(const std::string& body) { WriteFile(SavePath(), std::string(kBom) + body + "\n"); }
    // Encrypt returns only the Base64 body, under the password set at that moment. This lets a
    // test feed the loader JSON that the store itself would not write.
    void WritePlain(const std::string& json) { WriteBody(Base::Encrypt(json)); }
    // The directory's names, sorted, joined by spaces.
    std::string Listing() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_.path())) names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order; sorting makes the result comparable with a
        // literal.
        std::sort(names.begin(), names.end());
        std::string out;
        for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
        return out;
    }
    // The file name the load-failure dialog says the file is kept under.
    static std::string KeptName(const std::string& dialog) {
        const size_t at = dialog.find(engine::Tr(SaveData::KEPT_FILE_MESSAGE));
        if (at == std::string::npos) return {};
        const size_t from = at + engine::Tr(SaveData::KEPT_FILE_MESSAGE).size();
        // Takes the text up to the line end. Without a further line end find gives npos, and the
        // huge count makes substr take the rest.
        return dialog.substr(from, dialog.find('\n', from) - from);
    }
    // Valid UTF-8 without control characters other than line breaks and tabs.
    static bool IsPrintableUtf8(const std::string& text) {
        for (size_t i = 0; i < text.size();) {
            const auto c = static_cast<unsigned char>(text[i]);
            // The lead byte gives the length, and 0 marks a byte that cannot start a character.
            // For あ, E3 81 82, E3 >> 4 is 0xE, so the length is 3, and the loop below wants both
            // followers to start with the bits 10.
            const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
            if (length == 0 || i + length > text.size()) return false;
            if (length == 1 && c < 0x20 && c != '\n' && c != '\t') return false;
            if (c == 0x7F) return false;
            for (size_t k = 1; k < length; ++k)
                if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
            i += length;
        }
        return true;
    }
    std::string DialogText() {
        const auto dialogs = Dialogs();
        // Anything but one dialog gives a text such as "(2 dialogs)", which fails the callers'
        // comparisons and shows the count in their output.
        if (dialogs.size() != 1) return "(" + std::to_string(dialogs.size()) + " dialogs)";
        return dialogs.front()->GetComponent<bolubo::MessageBoxManager>()->Message();
    }
};

// A key that counts how often it is compared.
struct CountedKey {
    std::string text;
    // Shared by all keys, copies included, so a test must zero it before it measures.
    static inline long comparisons = 0;
    bool operator==(const CountedKey& other) const {
        ++comparisons;
        return text == other.text;
    }
};

}  // namespace

template <>
struct std::hash<CountedKey> {
    // Equal texts must hash equally to agree with operator==. Hashing does not touch the
    // comparison counter.
    size_t operator()(const CountedKey& k) const { return std::hash<std::string>{}(k.text); }
};

TEST_F(SaveStoreTest, MissingFileReadsAsEmptyWithDefaults) {
    EXPECT_TRUE(SaveData::Keys().empty());
    EXPECT_EQ(SaveData::GetInt(bolubo::SaveKey::HighScore, 7), 7);
    EXPECT_EQ(SaveData::GetString(bolubo::SaveKey::UserName, "x"), "x");
    EXPECT_FLOAT_EQ(SaveData::GetFloat("Volume", 0.5f), 0.5f);
    EXPECT_TRUE(Dialogs().empty());
    // Reading alone must not create the file; the Save below does, even for an empty store.
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    ASSERT_TRUE(SaveData::Save());
    EXPECT_TRUE(std::filesystem::exists(SavePath()));
}

TEST_F(SaveStoreTest, UnreadableFilesShowTheDialogAndStartEmpty) {
    // A good file to cut and spoil.
    const std::string good = Base::Encrypt(R"({"keys":["HighScore"],"values":["900"]})");
    std::string otherPassword;
    {
        // Swapped only around Encrypt and put back afterwards, so the load later runs under a
        // different password than the one this body was made with.
        bolubo::GameData::Settings().savePassword = "not-the-shipped-one";
        otherPassword = Base::Encrypt(R"({"keys":["HighScore"],"values":["900"]})");
        bolubo::GameData::Settings().savePassword = "quimbex";
    }
    // The cases fail at different stages: decoding, whole blocks, JSON, then its shape. In
    // "truncated", half of 64 Base64 characters still decodes, but to 24 bytes, which is not a
    // multiple of 16. "empty" is a file of zero bytes, which is an error, unlike a missing file.
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"not Base64", std::string(kBom) + "this is *not* base64!\n"},
        {"not a whole cipher block", std::string(kBom) + engine::crypto::Base64Encode(engine::crypto::Bytes(20, 7)) + "\n"},
        {"truncated", std::string(kBom) + good.substr(0, good.size() / 2) + "\n"},
        {"cut to a whole block", std::string(kBom) + CutToBlocks(good, 2) + "\n"},
        {"empty", ""},
        {"bad JSON", std::string(kBom) + Base::Encrypt(R"({"keys":["HighScore"],"values":["900")") + "\n"},
        {"not an object", std::string(kBom) + Base::Encrypt(R"(["HighScore","900"])") + "\n"},
        {"values not text", std::string(kBom) + Base::Encrypt(R"({"keys":["HighScore"],"values":[900]})") + "\n"},
        {"duplicate key", std::string(kBom) + Base::Encrypt(R"({"keys":["A","A"],"values":["1","2"]})") + "\n"},
        {"wrong password", std::string(kBom) + otherPassword + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // DialogText accepts exactly one dialog, so the box of the previous round has to go before
        // the next load.
        for (engine::GameObject* d : Dialogs()) engine::Destroy(d);
        backend.Step();
        Restart();
        WriteFile(SavePath(), c.file);

        // This first access triggers the load and its dialog, so it has to come before DialogText.
        // The GetInt after it must not raise a second one.
        EXPECT_TRUE(SaveData::Keys().empty());
        EXPECT_EQ(SaveData::GetInt(bolubo::SaveKey::HighScore, -1), -1);
        const std::string shown = DialogText();
        // rfind with position 0 looks only at the start, so this asks whether the text begins with
        // the message.
        EXPECT_EQ(shown.rfind(kLoadFailed, 0), 0u) << shown;
        EXPECT_TRUE(IsPrintableUtf8(shown)) << "the reason is text, never decrypted bytes: " << shown;
        // Loading never writes: the unreadable file stays where it is until a save.
        EXPECT_EQ(ReadFile(SavePath()), c.file);
        EXPECT_EQ(Listing(), "savedata.json");

        // The first save writes the new store and keeps the old file, byte for byte, under the
        // name the dialog gave.
        const std::string kept = KeptName(shown);
        ASSERT_FALSE(kept.empty()) << shown;
        EXPECT_EQ(kept.rfind("savedata.json.unreadable-", 0), 0u) << kept;
        SaveData::SetInt(bolubo::SaveKey::BGMSetting, 1);
        ASSERT_TRUE(SaveData::Save());
        EXPECT_EQ(ReadFile(dir_.file(kept)), c.file);
        EXPECT_EQ(Listing(), "savedata.json " + kept);
        // Later saves write over the game's own new file only.
        ASSERT_TRUE(SaveData::Save());
        EXPECT_EQ(Listing(), "savedata.json " + kept);
        Restart();
        EXPECT_EQ(SaveData::GetInt(bolubo::SaveKey::BGMSetting), 1);
        // The next round expects savedata.json to be alone in the directory after its load.
        std::filesystem::remove(dir_.file(kept));
    }
}

TEST_F(SaveStoreTest, AWrongPasswordPutsNoDecryptedBytesInTheDialogOrTheLog) {
    // Files of different lengths written with other passwords: what decrypts is noise.
    for (const char* password : {"not-the-shipped-one", "hunter2", "quimbeX"}) {
        SCOPED_TRACE(password);
        bolubo::GameData::Settings().savePassword = password;
        const std::string file = std::string(kBom) + Base::Encrypt(R"({"keys":["UserName","HighScore"],"values":["Aiko","900"]})") + "\n";
        bolubo::GameData::Settings().savePassword = "quimbex";
        for (engine::GameObject* d : Dialogs()) engine::Destroy(d);
        backend.Step();
        Restart();
        WriteFile(SavePath(), file);
        // Leaves only this load's lines for the check at the end of the round.
        engine::Log::ClearRecent();
        EXPECT_TRUE(SaveData::Keys().empty());
        const std::string shown = DialogText();
        EXPECT_EQ(shown.rfind(kLoadFailed, 0), 0u) << shown;
        EXPECT_TRUE(IsPrintableUtf8(shown)) << shown;
        EXPECT_NE(shown.find("another password"), std::string::npos) << "the likely cause is named: " << shown;
        for (const engine::LogLine& line : engine::Log::Recent()) EXPECT_TRUE(IsPrintableUtf8(line.text)) << line.text;
    }
}

TEST_F(SaveStoreTest, AnUnreadableFileIsNeverKeptOverAnEarlierKeptOne) {
    // Two failed loads in the same second: each file is kept under its own name.
    const std::string first = std::string(kBom) + "first %%%\n";
    // The percent sign is outside the Base64 alphabet, so both files fail to load. Their texts
    // differ so that the final comparison can tell which file got which name.
    const std::string second = std::string(kBom) + "second %%%\n";
    std::vector<std::string> keptNames;
    for (const std::string& file : {first, second}) {
        Restart();
        WriteFile(SavePath(), file);
        EXPECT_TRUE(SaveData::Keys().empty());
        // Read before the dialog is destroyed below. The Save after it does the actual move, which
        // frees the path for the next round's file.
        keptNames.push_back(KeptName(DialogText()));
        ASSERT_TRUE(SaveData::Save());
        for (engine::GameObject* d : Dialogs()) engine::Destroy(d);
        backend.Step();
    }
    ASSERT_EQ(keptNames.size(), 2u);
    EXPECT_NE(keptNames[0], keptNames[1]);
    EXPECT_EQ(ReadFile(dir_.file(keptNames[0])), first);
    EXPECT_EQ(ReadFile(dir_.file(keptNames[1])), second);
}

TEST_F(SaveStoreTest, MoreKeysThanValuesLoadsOnlyThePairs) {
    // Keys and values pair up by position, so C has no partner and is dropped without counting as
    // a load failure.
    WritePlain(R"({"keys":["A","B","C"],"values":["1","2"]})");
    EXPECT_EQ(SaveData::Keys(), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(SaveData::ContainsKey("C"));
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(SaveStoreTest, FileWithoutByteOrderMarkOrLineFeedStillLoads) {
    WriteFile(SavePath(), Base::Encrypt(R"({"keys":["A"],"values":["1"]})"));
    EXPECT_EQ(SaveData::GetInt("A"), 1);
}

TEST_F(SaveStoreTest, NumbersParseStrictlyAndFallBackToZero) {
    // Spaces around the number and a single sign are accepted. One past the largest int,
    // 2147483648, gives 0 and is not clamped, and trailing letters or a gap after the sign spoil
    // the whole text.
    struct Case {
        const char* text;
        int asInt;
    } cases[] = {
        {"42", 42}, {" 42 ", 42}, {"+7", 7}, {"-3", -3}, {"2147483647", 2147483647},
        {"2147483648", 0}, {"4x", 0}, {"", 0}, {"No Name", 0}, {"1.5", 0}, {"+-1", 0}, {"- 1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SaveData::SetString("Value", c.text);
        // The default counts only for an absent key.
        EXPECT_EQ(SaveData::GetInt("Value", 99), c.asInt);
    }
    SaveData::SetString("Value", "not a float");
    EXPECT_FLOAT_EQ(SaveData::GetFloat("Value", 3.0f), 0.0f);
    SaveData::SetString("Value", " -2.5 ");
    EXPECT_FLOAT_EQ(SaveData::GetFloat("Value", 3.0f), -2.5f);
}

TEST_F(SaveStoreTest, EmptyKeyIsRefusedAndChangesNothing) {
    SaveData::SetString("A", "1");
    // Reading and removing refuse the empty key just as writing does. An exception of another type
    // would pass the catch below and fail the test.
    for (auto attempt : std::vector<std::function<void()>>{
             [] { SaveData::SetString("", "x"); }, [] { SaveData::SetInt("", 1); }, [] { (void)SaveData::GetInt(""); },
             [] { SaveData::Remove(""); }}) {
        try {
            attempt();
            ADD_FAILURE() << "no error for the empty key";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "invalid key!!");
        }
    }
    EXPECT_EQ(SaveData::Keys(), std::vector<std::string>{"A"});
    // Unlike the calls above, this query answers false and does not throw.
    EXPECT_FALSE(SaveData::ContainsKey(""));
}

TEST_F(SaveStoreTest, ClearWithoutSaveLeavesTheFile) {
    SaveData::SetInt(bolubo::SaveKey::HighScore, 1200);
    ASSERT_TRUE(SaveData::Save());
    SaveData::Clear();
    // Asked before Restart, because the reload brings the key back from the file.
    EXPECT_FALSE(SaveData::ContainsKey(bolubo::SaveKey::HighScore));
    Restart();
    EXPECT_EQ(SaveData::GetInt(bolubo::SaveKey::HighScore), 1200);
}

TEST_F(SaveStoreTest, SetChangesMemoryOnlyUntilSave) {
    SaveData::SetInt("A", 1);
    ASSERT_TRUE(SaveData::Save());
    SaveData::SetInt("A", 2);
    // Neither the 2 nor this removal reaches the file, so the reload finds the saved 1.
    SaveData::Remove("A");
    Restart();
    EXPECT_EQ(SaveData::GetInt("A"), 1);
}

TEST_F(SaveStoreTest, TextThatIsNotUtf8IsSavedWithReplacementCharacters) {
    // The literal is split because B is a hex digit: written together, the last escape would read
    // as \xFEB.
    SaveData::SetString(bolubo::SaveKey::UserName, "A\xFF\xFE" "B");
    SaveData::SetInt(bolubo::SaveKey::HighScore, 10);
    ASSERT_TRUE(SaveData::Save());
    Restart();
    // EF BF BD is U+FFFD in UTF-8. Each of the two bad bytes becomes one such character, and the
    // valid letters around them stay.
    EXPECT_EQ(SaveData::GetString(bolubo::SaveKey::UserName), "A\xEF\xBF\xBD\xEF\xBF\xBD" "B");
    EXPECT_EQ(SaveData::GetInt(bolubo::SaveKey::HighScore), 10);
}

TEST_F(SaveStoreTest, WhatIsNotASaveFileIsRefusedAtOnceWithTheReason) {
    // Each load runs in a child process with a time limit and a memory limit, so a loader that
    // blocks or reads without end fails here instead of hanging or exhausting the machine.
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* reason;
    } cases[] = {
        {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "a pipe"},
        {"a link to /dev/zero", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "a device"},
        {"a directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, "a directory"},
        {"a file of 20 MB", [](const std::filesystem::path& p) { WriteFile(p, std::string(20 << 20, 'A')); }, "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away a file or directory left at the path, so that make can create its own. It
        // removes a link itself, not the device behind it.
        std::filesystem::remove_all(SavePath());
        c.make(SavePath());
        // The child answers through a file because an exit code cannot carry the dialog's text.
        const std::filesystem::path report = dir_.file("report.txt");
        const pid_t pid = fork();
        if (pid == 0) {
#ifndef __SANITIZE_ADDRESS__  // AddressSanitizer's shadow memory needs far more address space
            // 512 MiB of address space: a load that reads /dev/zero without end runs out of it
            // soon, and the machine does not.
            const rlimit memory{512u << 20, 512u << 20};
            ::setrlimit(RLIMIT_AS, &memory);
#endif
            Restart();
            const bool empty = SaveData::Keys().empty();
            const bool saved = SaveData::Save();
            WriteFile(report, (empty ? "empty " : "filled ") + std::string(saved ? "saved\n" : "not-saved\n") + DialogText());
            _exit(0);
        }
        int status = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // A result of 0 means the child is still running. Once this loop has collected the child,
        // the waitpid after it returns -1, so the kill branch runs only when the deadline passed
        // first.
        while (::waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (::waitpid(pid, &status, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "the load did not return within 10 s";
            continue;
        }
        const std::string text = ReadFile(report);
        // Removed in each round, so an old report cannot pass for the answer of a later child.
        std::filesystem::remove(report);
        EXPECT_EQ(text.rfind("empty saved\n", 0), 0u) << text;
        EXPECT_NE(text.find(kLoadFailed), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        // What sat at the path is kept aside, and the save is a regular file that loads.
        const std::string kept = KeptName(text);
        EXPECT_FALSE(kept.empty());
        // symlink_status looks at the link itself, so the kept /dev/zero link is judged as a link.
        // In the next check it keeps a link to a regular file from counting as one.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dir_.file(kept)))) << kept;
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(SavePath())));
        std::filesystem::remove_all(dir_.file(kept));
    }
}

TEST_F(SaveStoreTest, AddingEntriesComparesKeysAFixedNumberOfTimesPerEntry) {
    // The load of a file of n entries must not compare each new key with every earlier one.
    using Dictionary = bolubo::SaveDictionary<CountedKey, int>;
    // Comparing with all earlier keys would take n(n - 1) / 2 steps: 499,500 for 1000 entries and
    // 31,996,000 for 8000. The limits are 4000 and 32,000.
    for (const int n : {1000, 8000}) {
        SCOPED_TRACE(n);
        Dictionary d;
        d.Reserve(static_cast<size_t>(n));
        CountedKey::comparisons = 0;
        for (int i = 0; i < n; ++i) d.Add({"key" + std::to_string(i)}, i);
        EXPECT_LT(CountedKey::comparisons, 4L * n);
        // The refused duplicate must leave the dictionary as it was, which the Count check
        // confirms.
        EXPECT_THROW(d.Add({"key17"}, 0), std::invalid_argument);
        ASSERT_EQ(d.Count(), static_cast<size_t>(n));
        EXPECT_EQ(d.entries()[17].first.text, "key17") << "the file's order is kept";
        EXPECT_EQ(*d.Find({"key" + std::to_string(n - 1)}), n - 1);
    }
}

TEST_F(SaveStoreTest, AFileOfManyEntriesLoadsInOrderAndItsDuplicateStillFails) {
    std::string keys, values;
    constexpr int kEntries = 20000;
    for (int i = 0; i < kEntries; ++i) {
        // Builds "K0","K1" and so on, with the comma in front of all but the first. The value of
        // entry i is i * 3, so a wrong pairing shows.
        keys += (i ? ",\"K" : "\"K") + std::to_string(i) + "\"";
        values += (i ? ",\"" : "\"") + std::to_string(i * 3) + "\"";
    }
    WritePlain("{\"keys\":[" + keys + "],\"values\":[" + values + "]}");
    const std::vector<std::string> loaded = SaveData::Keys();
    ASSERT_EQ(loaded.size(), static_cast<size_t>(kEntries));
    EXPECT_EQ(loaded[12345], "K12345");
    EXPECT_EQ(SaveData::GetInt("K19999"), 19999 * 3);
    EXPECT_TRUE(Dialogs().empty());
    SaveData::Remove("K5");
    EXPECT_EQ(SaveData::Keys()[5], "K6");
    // Removing K5 moved K6 from index 6 to 5. Lookup by key must follow that shift and still find
    // K6's own value, 6 * 3 = 18.
    EXPECT_EQ(SaveData::GetInt("K6"), 18);
    SaveData::SetInt("K6", 1);
    EXPECT_EQ(SaveData::Keys()[5], "K6");

    Restart();
    // The second K77 gets a value of its own, so both lists have 20,001 items. Without it the
    // extra key would be dropped as unpaired and the duplicate would go unnoticed.
    WritePlain("{\"keys\":[" + keys + ",\"K77\"],\"values\":[" + values + ",\"x\"]}");
    // A duplicate fails the whole load; the 20,000 good entries before it are not kept.
    EXPECT_TRUE(SaveData::Keys().empty());
    EXPECT_EQ(DialogText().rfind(kLoadFailed, 0), 0u) << DialogText();
}
