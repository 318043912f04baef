#include "shell/save_data.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "platform/bounded_file.h"
#include "platform/crypto.h"
#include "platform/device.h"
#include "platform/log.h"
#include "rules/game_data.h"
#include "shell/message_box_manager.h"
#include "shell/replace_file.h"

namespace bolubo {
namespace {

constexpr int kIterations = 1079;
constexpr size_t kKeyBytes = 32;
constexpr size_t kIvBytes = 16;
constexpr size_t kBlock = 16;
constexpr const char kBom[] = "\xEF\xBB\xBF";
constexpr const char* kTempInfix = ".tmp-";
constexpr const char* kKeptInfix = ".unreadable-";
constexpr const char* kClearedInfix = ".cleared-";
constexpr const char* kReplacedInfix = ".replaced-";
// A save holds a dozen short entries (a few kilobytes); the cap leaves room for thousands more
// and still keeps a wrong file from filling memory.
constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;
// A temporary this young, named by a process that still runs, may be one whose writer has
// created it and not yet locked it.
constexpr auto kTemporaryGrace = std::chrono::seconds(30);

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

// Whether the process that named a temporary ("<file>.tmp-<pid>-XXXXXX") still runs.
bool WriterMayBeAlive(const std::string& suffix) {
    int pid = 0;
    const auto [end, ec] = std::from_chars(suffix.data(), suffix.data() + suffix.size(), pid);
    if (ec != std::errc() || end == suffix.data() + suffix.size() || *end != '-' || pid <= 0) return false;
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// A temporary whose writer is gone: no one holds its lock, and its writer has ended (or, for a
// process of that number that runs on, the file is too old to be one being written).
bool IsAbandonedTemporary(const std::filesystem::path& path, const std::string& suffix) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    bool abandoned = false;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        const bool old =
            std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(opened.st_mtime) > kTemporaryGrace;
        // Still the same file under that name (not renamed and replaced meanwhile).
        struct stat named {};
        abandoned = (old || !WriterMayBeAlive(suffix)) && ::lstat(path.c_str(), &named) == 0 &&
                    named.st_ino == opened.st_ino && named.st_dev == opened.st_dev;
    }
    ::close(fd);
    return abandoned;
}

// Temporary files of saves that were cut short; those of a live writer stay.
void RemoveStaleTemporaries(const std::string& directory, const std::string& fileName) {
    std::error_code ec;
    const std::string prefix = fileName + kTempInfix;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && IsAbandonedTemporary(entry.path(), name.substr(prefix.size())))
            std::filesystem::remove(entry.path(), ec);
    }
}

// The name a file that could not be loaded is kept under: its own name, what happened and when.
std::string KeptNameFor(const std::string& directory, const std::string& fileName, const char* infix = kKeptInfix) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = fileName + infix + stamp;
    std::string name = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(directory + name, ec) || std::filesystem::is_symlink(directory + name, ec); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

// Renames the file at path to keptPath without replacing anything there; false when nothing is
// at path any more. Throws when it cannot be moved: the save must then not go ahead.
bool MoveAsideWithoutReplacing(const std::string& path, const std::string& keptPath) {
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, keptPath.c_str(), RENAME_NOREPLACE) == 0) return true;
    int err = errno;
    if (err == EINVAL || err == ENOSYS) {  // a file system without the no-replace rename
        std::error_code ec;
        if (std::filesystem::exists(keptPath, ec)) {
            err = EEXIST;
        } else if (::rename(path.c_str(), keptPath.c_str()) == 0) {
            return true;
        } else {
            err = errno;
        }
    }
    if (err == ENOENT) return false;
    throw std::runtime_error(ErrnoText("cannot keep the unreadable save file as " + keptPath, err));
}

std::string ReadSaveFile(const engine::FileReadResult& read) {
    if (!read.ok()) throw std::runtime_error(read.error);
    return read.bytes;
}

SaveData::EncryptAlgorithm RequireAlgorithm() {
    auto algorithm = SaveData::SaveDataBase::CreateEncryptAlgorithm(SaveData::PASSWORD());
    if (!algorithm) throw std::runtime_error("no save-file password is set");
    return *algorithm;
}

}  // namespace

// The new content goes to a temporary file of the same directory, reaches the disk, and only
// then takes the old file's name: a crash or a full disk at any point leaves one whole file. The
// temporary's name is unique (mkstemp), and it stays locked until it has been renamed, which
// tells another instance's clean-up that its writer is alive.
void ReplaceFileAtomically(const std::string& directory, const std::string& path, std::string_view content,
                           const std::function<void()>& beforeRename) {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    std::string temp = path + kTempInfix + std::to_string(::getpid()) + "-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) throw std::runtime_error(ErrnoText("cannot create a file in " + directory, errno));
    try {
        if (::flock(fd, LOCK_EX) != 0) throw std::runtime_error(ErrnoText("cannot lock the save file", errno));
        WriteAll(fd, content);
        if (::fsync(fd) != 0) throw std::runtime_error(ErrnoText("cannot flush the save file", errno));
        if (beforeRename) beforeRename();
        if (::rename(temp.c_str(), path.c_str()) != 0) throw std::runtime_error(ErrnoText("cannot replace " + path, errno));
    } catch (...) {
        ::unlink(temp.c_str());
        ::close(fd);
        throw;
    }
    ::close(fd);
    // The rename itself reaches the disk with the directory.
    if (const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}


const std::string& SaveData::PASSWORD() { return GameData::Settings().savePassword; }

// ---- the store object

SaveData::SaveDataBase::SaveDataBase(std::string path, std::string fileName)
    : Path(std::move(path)), FileName(std::move(fileName)) {
    Load();
}

void SaveData::SaveDataBase::Load() {
    const std::string path = FilePath();
    RemoveStaleTemporaries(Path, FileName);
    keptFileName.clear();
    const engine::FileReadResult read = engine::ReadBoundedRegularFile(path, kMaxFileBytes);
    if (read.status == engine::FileReadStatus::Missing) {
        saveDictionary = {};
        return;
    }
    try {
        std::string text = ReadSaveFile(read);
        if (text.rfind(kBom, 0) == 0) text.erase(0, 3);
        saveDictionary = FromJson(Decrypt(text)).ToDictionary();
    } catch (const std::exception& e) {
        saveDictionary = {};
        // The file may hold progress that another password, a newer version or a working disk
        // can still read: the first save moves it aside instead of writing over it.
        keptFileName = KeptNameFor(Path, FileName);
        MessageBoxManager::ShowError(engine::Tr(LOAD_FAILED_MESSAGE),
                                     std::string(e.what()) + "\n" + engine::Tr(KEPT_FILE_MESSAGE) + keptFileName,
                                     "SaveDataBase.Load " + path);
    }
}

bool SaveData::SaveDataBase::Save() {
    try {
        const std::string body = Encrypt(ToJson(StringSerialization(saveDictionary)));
        // The unreadable file goes aside only once the new one is whole on the disk.
        std::function<void()> keepUnreadable;
        if (!keptFileName.empty()) keepUnreadable = [&] { MoveAsideWithoutReplacing(FilePath(), Path + keptFileName); };
        ReplaceFileAtomically(Path, FilePath(), std::string(kBom) + body + "\n", keepUnreadable);
        keptFileName.clear();
        return true;
    } catch (const std::exception& e) {
        MessageBoxManager::ShowError(engine::Tr(SAVE_FAILED_MESSAGE), e.what(), "SaveDataBase.Save " + FilePath());
        return false;
    }
}

std::string SaveData::SaveDataBase::ClearKeepingFile() {
    std::error_code ec;
    // An unreadable file already waits to be kept; otherwise the file being cleared is.
    if (keptFileName.empty() && std::filesystem::exists(FilePath(), ec)) keptFileName = KeptNameFor(Path, FileName, kClearedInfix);
    const std::string kept = keptFileName;
    saveDictionary.Clear();
    if (!Save()) return {};
    return kept;
}

std::optional<std::string> SaveData::SaveDataBase::ReplaceKeepingFile(
    const std::vector<std::pair<std::string, std::string>>& entries) {
    SaveDictionary<std::string, std::string> received;
    for (const auto& [key, value] : entries) {
        if (key.empty()) return std::nullopt;
        received.Set(key, value);
    }
    std::error_code ec;
    const std::string keptBefore = keptFileName;
    if (keptFileName.empty() && std::filesystem::exists(FilePath(), ec)) keptFileName = KeptNameFor(Path, FileName, kReplacedInfix);
    const std::string kept = keptFileName;
    std::swap(saveDictionary, received);
    if (!Save()) {
        std::swap(saveDictionary, received);
        keptFileName = keptBefore;
        return std::nullopt;
    }
    return kept;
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
    } catch (const nlohmann::json::parse_error& e) {
        // The reader's own message quotes what it read: after a wrong password that is binary
        // noise, which must reach neither the log nor the dialog.
        throw std::runtime_error("the decrypted save data is not JSON (at byte " + std::to_string(e.byte) +
                                 "): the file was written with another password, or it is damaged");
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
std::string SaveData::ClearKeepingFile() { return Store().ClearKeepingFile(); }
std::optional<std::string> SaveData::ReplaceKeepingFile(const std::vector<std::pair<std::string, std::string>>& entries) {
    return Store().ReplaceKeepingFile(entries);
}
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
