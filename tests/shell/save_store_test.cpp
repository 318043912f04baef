// The store's behaviour around the file: load failures, partial lists, number parsing, keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/crypto.h"
#include "rules/game_data.h"
#include "shell/message_box_manager.h"
#include "shell/save_data.h"
#include "shell/save_key.h"
#include "shell/shell_fixture.h"

using bolubo::SaveData;
using Base = bolubo::SaveData::SaveDataBase;
using namespace shell_test;

namespace {

constexpr const char kBom[] = "\xEF\xBB\xBF";
constexpr const char kLoadFailed[] = "セーブデータのロードに失敗しました。\n";

// The first `blocks` cipher blocks of a file body: decrypts, but to a cut-off text.
std::string CutToBlocks(const std::string& body, size_t blocks) {
    engine::crypto::Bytes cipher = engine::crypto::Base64Decode(body);
    cipher.resize(blocks * 16);
    return engine::crypto::Base64Encode(cipher);
}

class SaveStoreTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        bolubo::MessageBoxManager::RegisterTemplate();
        engine::SceneManager::Register("Blank", [](engine::Scene&) {});
        engine::Runtime::Boot("Blank");
    }
    void WriteBody(const std::string& body) { WriteFile(SavePath(), std::string(kBom) + body + "\n"); }
    void WritePlain(const std::string& json) { WriteBody(Base::Encrypt(json)); }
    std::string DialogText() {
        const auto dialogs = Dialogs();
        if (dialogs.size() != 1) return "(" + std::to_string(dialogs.size()) + " dialogs)";
        return dialogs.front()->GetComponent<bolubo::MessageBoxManager>()->Message();
    }
};

}  // namespace

TEST_F(SaveStoreTest, MissingFileReadsAsEmptyWithDefaults) {
    EXPECT_TRUE(SaveData::Keys().empty());
    EXPECT_EQ(SaveData::GetInt(bolubo::SaveKey::HighScore, 7), 7);
    EXPECT_EQ(SaveData::GetString(bolubo::SaveKey::UserName, "x"), "x");
    EXPECT_FLOAT_EQ(SaveData::GetFloat("Volume", 0.5f), 0.5f);
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    ASSERT_TRUE(SaveData::Save());
    EXPECT_TRUE(std::filesystem::exists(SavePath()));
}

TEST_F(SaveStoreTest, UnreadableFilesShowTheDialogAndStartEmpty) {
    // A good file to cut and spoil.
    const std::string good = Base::Encrypt(R"({"keys":["HighScore"],"values":["900"]})");
    std::string otherPassword;
    {
        bolubo::GameData::Settings().savePassword = "not-the-shipped-one";
        otherPassword = Base::Encrypt(R"({"keys":["HighScore"],"values":["900"]})");
        bolubo::GameData::Settings().savePassword = "quimbex";
    }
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
        for (engine::GameObject* d : Dialogs()) engine::Destroy(d);
        backend.Step();
        Restart();
        WriteFile(SavePath(), c.file);

        EXPECT_TRUE(SaveData::Keys().empty());
        EXPECT_EQ(SaveData::GetInt(bolubo::SaveKey::HighScore, -1), -1);
        EXPECT_EQ(DialogText().rfind(kLoadFailed, 0), 0u) << DialogText();
        // The unreadable file stays until the first save replaces it.
        EXPECT_EQ(ReadFile(SavePath()), c.file);
    }
}

TEST_F(SaveStoreTest, FirstSaveAfterAFailedLoadReplacesTheFile) {
    WriteBody("%%%");
    SaveData::SetInt(bolubo::SaveKey::BGMSetting, 2);
    ASSERT_TRUE(SaveData::Save());
    Restart();
    EXPECT_EQ(SaveData::GetInt(bolubo::SaveKey::BGMSetting), 2);
}

TEST_F(SaveStoreTest, MoreKeysThanValuesLoadsOnlyThePairs) {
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
    EXPECT_FALSE(SaveData::ContainsKey(""));
}

TEST_F(SaveStoreTest, ClearWithoutSaveLeavesTheFile) {
    SaveData::SetInt(bolubo::SaveKey::HighScore, 1200);
    ASSERT_TRUE(SaveData::Save());
    SaveData::Clear();
    EXPECT_FALSE(SaveData::ContainsKey(bolubo::SaveKey::HighScore));
    Restart();
    EXPECT_EQ(SaveData::GetInt(bolubo::SaveKey::HighScore), 1200);
}

TEST_F(SaveStoreTest, SetChangesMemoryOnlyUntilSave) {
    SaveData::SetInt("A", 1);
    ASSERT_TRUE(SaveData::Save());
    SaveData::SetInt("A", 2);
    SaveData::Remove("A");
    Restart();
    EXPECT_EQ(SaveData::GetInt("A"), 1);
}

TEST_F(SaveStoreTest, TextThatIsNotUtf8IsSavedWithReplacementCharacters) {
    SaveData::SetString(bolubo::SaveKey::UserName, "A\xFF\xFE" "B");
    SaveData::SetInt(bolubo::SaveKey::HighScore, 10);
    ASSERT_TRUE(SaveData::Save());
    Restart();
    EXPECT_EQ(SaveData::GetString(bolubo::SaveKey::UserName), "A\xEF\xBF\xBD\xEF\xBF\xBD" "B");
    EXPECT_EQ(SaveData::GetInt(bolubo::SaveKey::HighScore), 10);
}
