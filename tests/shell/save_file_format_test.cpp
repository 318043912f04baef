// The save file against independent tools: what the store writes decrypts with the openssl
// command-line tool to exactly the described bytes, and a file the tool makes loads.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "rules/game_data.h"
#include "shell/process_runner.h"
#include "shell/save_data.h"
#include "shell/save_key.h"
#include "shell/shell_fixture.h"

using bolubo::SaveData;
using namespace shell_test;

namespace {

// Checks the save format from both sides: SaveData writes a file that the openssl tool must
// decrypt to the expected bytes, or the tool writes one that SaveData must load. The tool also
// derives the key and vector from password and salt, so a mistake in the store's own derivation
// shows up as a mismatch. On disk the file is a byte order mark, one line of Base64 and a line
// feed; inside is AES-256-CBC over JSON filled up with zero bytes. The cases need an openssl
// program that has the kdf command.
constexpr const char kBom[] = "\xEF\xBB\xBF";

std::string Hex(const std::string& withColons) {
    std::string out;
    // The tool prints hex pairs with colons between them and a line end. Keeping only the hex
    // digits drops both, so "3A:0F" becomes "3A0F".
    for (char c : withColons)
        if (std::isxdigit(static_cast<unsigned char>(c))) out += c;
    return out;
}

struct KeyAndIv {
    std::string key, iv;  // hex
};

// PBKDF2-HMAC-SHA1 with 1079 iterations, 48 bytes: key, then vector.
KeyAndIv DeriveWithTool(const std::string& password, const std::string& salt) {
    const ProcessResult r = RunProgram({"openssl", "kdf", "-keylen", "48", "-kdfopt", "digest:SHA1", "-kdfopt",
                                        "pass:" + password, "-kdfopt", "salt:" + salt, "-kdfopt", "iter:1079", "PBKDF2"});
    EXPECT_EQ(r.exitCode, 0);
    const std::string hex = Hex(r.out);
    EXPECT_EQ(hex.size(), 96u);
    // The EXPECT above does not stop the function, and substr(64, 32) throws on a text shorter
    // than 64. The 96 digits are 48 bytes: 64 digits of key, then 32 of vector.
    if (hex.size() != 96u) return {};
    return {hex.substr(0, 64), hex.substr(64, 32)};
}

std::string Trimmed(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    return s;
}

class SaveFileFormatTest : public ShellTest {
protected:
    KeyAndIv ShippedKey() { return DeriveWithTool("quimbex", "TzqRnhAvLeGpkWsb"); }

    // The plaintext of the store's file, decrypted by the tool (padding zeros kept).
    std::string DecryptWithTool(const KeyAndIv& k) {
        const std::string file = ReadFile(SavePath());
        EXPECT_EQ(file.substr(0, 3), kBom);
        EXPECT_EQ(file.back(), '\n');
        // Cuts three bytes of mark and one line feed. A 64-byte cipher text is 88 Base64
        // characters in a file of 92 bytes, and 92 - 4 leaves 88.
        const std::string base64 = file.substr(3, file.size() - 4);
        EXPECT_EQ(base64.find_first_of("\r\n "), std::string::npos) << "Base64 without line breaks";
        WriteFile(dir_.file("body.b64"), base64);
        // -nopad keeps the tool from checking and removing padding of its own kind, so the zero
        // bytes stay visible to the caller. -A makes it take the Base64 as one line.
        const ProcessResult r = RunProgram({"openssl", "enc", "-d", "-aes-256-cbc", "-nopad", "-K", k.key, "-iv", k.iv,
                                            "-a", "-A", "-in", dir_.file("body.b64").string()});
        EXPECT_EQ(r.exitCode, 0);
        return r.out;
    }

    // A save file made by the tool from a plaintext the test pads itself.
    void EncryptWithTool(const KeyAndIv& k, std::string plain) {
        // Rounds up to whole blocks: 49 gives (49 + 15) / 16 * 16 = 64, while 48 stays 48. With
        // -nopad the tool refuses a plaintext that is not a multiple of 16.
        plain.resize((plain.size() + 15) / 16 * 16, '\0');
        WriteFile(dir_.file("plain.bin"), plain);
        const ProcessResult r = RunProgram({"openssl", "enc", "-e", "-aes-256-cbc", "-nopad", "-K", k.key, "-iv", k.iv,
                                            "-a", "-A", "-in", dir_.file("plain.bin").string()});
        ASSERT_EQ(r.exitCode, 0);
        WriteFile(SavePath(), std::string(kBom) + Trimmed(r.out) + "\n");
    }
};

// A one-entry store whose compact JSON is exactly `length` bytes.
std::string JsonOfLength(size_t length, std::string& value) {
    const std::string frame = R"({"keys":["UserName"],"values":[""]})";
    // The frame is 35 bytes, so length 48 gives 13 letters. A length below 35 would wrap the
    // unsigned subtraction. The letter n needs no JSON escape, so each one adds exactly one byte.
    value.assign(length - frame.size(), 'n');
    return R"({"keys":["UserName"],"values":[")" + value + R"("]})";
}

}  // namespace

TEST_F(SaveFileFormatTest, WrittenFileDecryptsWithTheToolToTheCompactJson) {
    SaveData::SetInt(bolubo::SaveKey::BGMSetting, 2);
    SaveData::SetString(bolubo::SaveKey::UserName, "No Name");
    ASSERT_TRUE(SaveData::Save());

    std::string expected = R"({"keys":["BGMSetting","UserName"],"values":["2","No Name"]})";
    expected.resize(64, '\0');  // 58 bytes, padded with zeros to the next block
    EXPECT_EQ(DecryptWithTool(ShippedKey()), expected);
}

TEST_F(SaveFileFormatTest, PaddingOnlyUpToTheNextBlock) {
    struct Case {
        // The 48 and 64 rows catch a padding that adds a full block to text already ending on a
        // block boundary.
        size_t jsonLength;
        size_t cipherLength;
    } cases[] = {{48, 48}, {49, 64}, {64, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jsonLength);
        Restart();
        SaveData::Clear();
        std::string value;
        // Fills value as well, so it has to run before the SetString below.
        std::string json = JsonOfLength(c.jsonLength, value);
        SaveData::SetString(bolubo::SaveKey::UserName, value);
        ASSERT_TRUE(SaveData::Save());
        const std::string plain = DecryptWithTool(ShippedKey());
        EXPECT_EQ(plain.size(), c.cipherLength);
        json.resize(c.cipherLength, '\0');
        EXPECT_EQ(plain, json);
    }
}

TEST_F(SaveFileFormatTest, FileMadeByTheToolLoads) {
    // 48 bytes: a whole number of blocks, so no padding at all; then 49, with 15 zero bytes.
    for (size_t length : {size_t{48}, size_t{49}}) {
        SCOPED_TRACE(length);
        std::string value;
        EncryptWithTool(ShippedKey(), JsonOfLength(length, value));
        // Drops what the store holds in memory, so that Keys() reads the tool's file.
        Restart();
        EXPECT_EQ(SaveData::Keys(), std::vector<std::string>{"UserName"});
        EXPECT_EQ(SaveData::GetString(bolubo::SaveKey::UserName), value);
        EXPECT_TRUE(Dialogs().empty());
    }
}

TEST_F(SaveFileFormatTest, PasswordAndSaltAreSettings) {
    bolubo::GameData::Settings().savePassword = "another";
    bolubo::GameData::Settings().saveSalt = "SaltOfSixteen!!!";
    SaveData::SetString(bolubo::SaveKey::UserName, "Ann");
    ASSERT_TRUE(SaveData::Save());
    std::string expected = R"({"keys":["UserName"],"values":["Ann"]})";
    // The JSON is 35 + 3 = 38 bytes, which fills up to 48.
    expected.resize(48, '\0');
    EXPECT_EQ(DecryptWithTool(DeriveWithTool("another", "SaltOfSixteen!!!")), expected);
}

TEST_F(SaveFileFormatTest, RoundTripKeepsOrderAndText) {
    SaveData::SetString("UserName", "名前 \"quoted\" \\ / tab\t");
    // Written as a difference because 2147483648 does not fit an int before the minus sign
    // applies. The value is the smallest int.
    SaveData::SetInt("HighScore", -2147483647 - 1);
    SaveData::SetFloat("Volume", 0.25f);
    SaveData::SetString("UserName", "ぼるぼ");  // replaced in place: stays first
    ASSERT_TRUE(SaveData::Save());
    Restart();
    EXPECT_EQ(SaveData::Keys(), (std::vector<std::string>{"UserName", "HighScore", "Volume"}));
    EXPECT_EQ(SaveData::GetString("UserName"), "ぼるぼ");
    EXPECT_EQ(SaveData::GetInt("HighScore"), -2147483647 - 1);
    EXPECT_FLOAT_EQ(SaveData::GetFloat("Volume"), 0.25f);
}
