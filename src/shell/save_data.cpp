#include "shell/save_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "platform/crypto.h"
#include "platform/device.h"
#include "platform/log.h"
#include "rules/game_data.h"
#include "shell/message_box_manager.h"

namespace bolubo {
namespace {

constexpr int kIterations = 1079;
constexpr size_t kKeyBytes = 32;
constexpr size_t kIvBytes = 16;
constexpr size_t kBlock = 16;
constexpr const char kBom[] = "\xEF\xBB\xBF";
constexpr const char* kTempInfix = ".tmp-";

void KeyCheck(const std::string& key) {
    if (key.empty()) throw std::invalid_argument(SaveData::INVALID_KEY_MESSAGE);
}

std::string_view Trim(std::string_view s) {
    constexpr const char* kSpace = " \t\n\r\f\v";
    const size_t b = s.find_first_not_of(kSpace);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(kSpace) - b + 1);
}

// Decimal text with surrounding white space and a leading sign; nothing for anything else.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string ErrnoText(const std::string& what, int err) { return what + ": " + std::strerror(err); }

// Writes all of data or throws.
void WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(ErrnoText("cannot write the save file", errno));
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
}

// The new content goes to a temporary file of the same directory, reaches the disk, and only
// then takes the old file's name: a crash or a full disk at any point leaves one whole file.
void ReplaceFileAtomically(const std::string& directory, const std::string& path, std::string_view content) {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    std::string temp = path + kTempInfix + "XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) throw std::runtime_error(ErrnoText("cannot create a file in " + directory, errno));
    try {
        WriteAll(fd, content);
        if (::fsync(fd) != 0) throw std::runtime_error(ErrnoText("cannot flush the save file", errno));
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        throw std::runtime_error(ErrnoText("cannot close the save file", err));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        throw std::runtime_error(ErrnoText("cannot replace " + path, err));
    }
    // The rename itself reaches the disk with the directory.
    if (const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Temporary files of saves that were cut short.
void RemoveStaleTemporaries(const std::string& directory, const std::string& fileName) {
    std::error_code ec;
    const std::string prefix = fileName + kTempInfix;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) std::filesystem::remove(entry.path(), ec);
    }
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(ErrnoText("cannot open " + path, errno));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("cannot read " + path);
    return text;
}

SaveData::EncryptAlgorithm RequireAlgorithm() {
    auto algorithm = SaveData::SaveDataBase::CreateEncryptAlgorithm(SaveData::PASSWORD());
    if (!algorithm) throw std::runtime_error("no save-file password is set");
    return *algorithm;
}

}  // namespace

const std::string& SaveData::PASSWORD() { return GameData::Settings().savePassword; }

// ---- the store object

SaveData::SaveDataBase::SaveDataBase(std::string path, std::string fileName)
    : Path(std::move(path)), FileName(std::move(fileName)) {
    Load();
}

void SaveData::SaveDataBase::Load() {
    const std::string path = FilePath();
    RemoveStaleTemporaries(Path, FileName);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        saveDictionary = {};
        return;
    }
    try {
        std::string text = ReadWholeFile(path);
        if (text.rfind(kBom, 0) == 0) text.erase(0, 3);
        saveDictionary = FromJson(Decrypt(text)).ToDictionary();
    } catch (const std::exception& e) {
        saveDictionary = {};
        MessageBoxManager::ShowError(engine::Tr(LOAD_FAILED_MESSAGE), e.what(), "SaveDataBase.Load " + path);
    }
}

bool SaveData::SaveDataBase::Save() {
    try {
        const std::string body = Encrypt(ToJson(StringSerialization(saveDictionary)));
        ReplaceFileAtomically(Path, FilePath(), std::string(kBom) + body + "\n");
        return true;
    } catch (const std::exception& e) {
        MessageBoxManager::ShowError(engine::Tr(SAVE_FAILED_MESSAGE), e.what(), "SaveDataBase.Save " + FilePath());
        return false;
    }
}

void SaveData::SaveDataBase::SetString(const std::string& key, const std::string& value) {
    KeyCheck(key);
    saveDictionary.Set(key, value);
}

std::string SaveData::SaveDataBase::GetString(const std::string& key, const std::string& _default) const {
    KeyCheck(key);
    const std::string* value = saveDictionary.Find(key);
    return value ? *value : _default;
}

void SaveData::SaveDataBase::SetInt(const std::string& key, int value) { SetString(key, std::to_string(value)); }

int SaveData::SaveDataBase::GetInt(const std::string& key, int _default) const {
    KeyCheck(key);
    const std::string* value = saveDictionary.Find(key);
    if (!value) return _default;
    return ParseNumber<int>(*value).value_or(0);
}

void SaveData::SaveDataBase::SetFloat(const std::string& key, float value) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    SetString(key, ec == std::errc() ? std::string(buf, end) : std::to_string(value));
}

float SaveData::SaveDataBase::GetFloat(const std::string& key, float _default) const {
    KeyCheck(key);
    const std::string* value = saveDictionary.Find(key);
    if (!value) return _default;
    return ParseNumber<float>(*value).value_or(0.0f);
}

void SaveData::SaveDataBase::Remove(const std::string& key) {
    KeyCheck(key);
    saveDictionary.Remove(key);
}

bool SaveData::SaveDataBase::ContainsKey(const std::string& key) const { return saveDictionary.Contains(key); }

std::vector<std::string> SaveData::SaveDataBase::Keys() const {
    std::vector<std::string> out;
    for (const auto& entry : saveDictionary.entries()) out.push_back(entry.first);
    return out;
}

void SaveData::SaveDataBase::Clear() { saveDictionary.Clear(); }

// ---- the file body

std::optional<SaveData::EncryptAlgorithm> SaveData::SaveDataBase::CreateEncryptAlgorithm(const std::string& password) {
    if (password.empty()) return std::nullopt;
    const auto stream = engine::crypto::Pbkdf2HmacSha1(password, GameData::Settings().saveSalt, kIterations, kKeyBytes + kIvBytes);
    EncryptAlgorithm out;
    out.key.assign(stream.begin(), stream.begin() + kKeyBytes);
    out.iv.assign(stream.begin() + kKeyBytes, stream.end());
    return out;
}

std::string SaveData::SaveDataBase::Encrypt(const std::string& plainText) {
    const EncryptAlgorithm algorithm = RequireAlgorithm();
    engine::crypto::Bytes data(plainText.begin(), plainText.end());
    data.resize((data.size() + kBlock - 1) / kBlock * kBlock, 0);  // zero padding, none on a whole block
    return engine::crypto::Base64Encode(engine::crypto::Aes256CbcEncrypt(algorithm.key, algorithm.iv, data));
}

std::string SaveData::SaveDataBase::Decrypt(const std::string& base64Text) {
    const engine::crypto::Bytes cipher = engine::crypto::Base64Decode(base64Text);
    if (cipher.empty()) throw std::runtime_error("the save file holds no data");
    const EncryptAlgorithm algorithm = RequireAlgorithm();
    const engine::crypto::Bytes plain = engine::crypto::Aes256CbcDecrypt(algorithm.key, algorithm.iv, cipher);
    return std::string(plain.begin(), plain.end());
}

std::string SaveData::SaveDataBase::ToJson(const StringSerialization& s) {
    nlohmann::ordered_json j;
    j["keys"] = s.keys;
    j["values"] = s.values;
    // A value that is not valid UTF-8 (a typed name, say) is stored with replacement characters
    // rather than making every later save fail.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

SaveData::StringSerialization SaveData::SaveDataBase::FromJson(const std::string& text) {
    // The padding's zero bytes follow the object.
    const size_t end = text.find_last_not_of('\0');
    const std::string json = end == std::string::npos ? std::string() : text.substr(0, end + 1);
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("the save data is not JSON: ") + e.what());
    }
    if (!j.is_object()) throw std::runtime_error("the save data is not a JSON object");
    StringSerialization s;
    auto list = [&](const char* name, std::vector<std::string>& out) {
        const auto it = j.find(name);
        if (it == j.end() || it->is_null()) return;
        if (!it->is_array()) throw std::runtime_error(std::string("\"") + name + "\" is not a list");
        for (const auto& item : *it) {
            if (!item.is_string()) throw std::runtime_error(std::string("\"") + name + "\" holds something that is not text");
            out.push_back(item.get<std::string>());
        }
    };
    list("keys", s.keys);
    list("values", s.values);
    return s;
}

// ---- static front

SaveData::SaveDataBase& SaveData::Store() {
    if (!savedatabase) savedatabase = std::make_unique<SaveDataBase>(GetActivityFileDir(), SaveFileName);
    return *savedatabase;
}

std::string SaveData::GetActivityFileDir() {
    std::string dir = GameData::Settings().filesDir;
    if (dir.empty()) dir = engine::Device().FilesDir();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(dir, ec), ec);
    std::string out = ec ? dir : canonical.string();
    if (out.empty() || out.back() != '/') out += '/';
    return out;
}

void SaveData::SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }
std::string SaveData::GetString(const std::string& key, const std::string& _default) { return Store().GetString(key, _default); }
void SaveData::SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
int SaveData::GetInt(const std::string& key, int _default) { return Store().GetInt(key, _default); }
void SaveData::SetFloat(const std::string& key, float value) { Store().SetFloat(key, value); }
float SaveData::GetFloat(const std::string& key, float _default) { return Store().GetFloat(key, _default); }
void SaveData::Remove(const std::string& key) { Store().Remove(key); }
bool SaveData::ContainsKey(const std::string& key) { return Store().ContainsKey(key); }
std::vector<std::string> SaveData::Keys() { return Store().Keys(); }
void SaveData::Clear() { Store().Clear(); }
bool SaveData::Save() { return Store().Save(); }

void SaveData::Prepare() {
    try {
        engine::crypto::Prepare();
        SaveDataBase::CreateEncryptAlgorithm(PASSWORD());
    } catch (const std::exception& e) {
        engine::LogWarning(std::string("the save-file cipher is not ready: ") + e.what());  // the first save or load reports it
    }
}

void SaveData::ResetStatics() { savedatabase.reset(); }

}  // namespace bolubo
