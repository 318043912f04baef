#pragma once
// The save store: one map of text keys to text values, held in memory and written whole,
// encrypted, to "savedata.json" in the application's files directory. Every operation is static;
// the store is created, and the file read, on first use. Set operations change memory only:
// every writer calls Save() right after its own Set calls.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"
#include "rules/singleton_component.h"
#include "shell/save_dictionary.h"

namespace bolubo {

class SaveData : public SingletonComponent<SaveData> {
public:
    static constexpr const char* SaveFileName = "savedata.json";
    static constexpr engine::TextId LOAD_FAILED_MESSAGE = engine::TextId::SaveLoadFailed;
    static constexpr engine::TextId SAVE_FAILED_MESSAGE = engine::TextId::SaveFailed;
    static constexpr const char* INVALID_KEY_MESSAGE = "invalid key!!";
    // Follows the reason in the load-failure dialog, before the name the file is kept under.
    static constexpr engine::TextId KEPT_FILE_MESSAGE = engine::TextId::SaveFileKeptAside;

    // The password the cipher key is derived from: a deployment setting
    // (GameData::Settings().savePassword); a file opens only with the one it was written with.
    static const std::string& PASSWORD();

    // The form the map takes in the file: two parallel lists.
    template <class TKey, class TValue>
    class Serialization {
    public:
        std::vector<TKey> keys;
        std::vector<TValue> values;

        Serialization() = default;
        explicit Serialization(const SaveDictionary<TKey, TValue>& source) : target(source) {
            for (const auto& [k, v] : target.entries()) {
                keys.push_back(k);
                values.push_back(v);
            }
        }
        // The pairs up to the shorter list; a key that occurs twice throws std::invalid_argument.
        SaveDictionary<TKey, TValue> ToDictionary() const {
            const size_t n = std::min(keys.size(), values.size());
            SaveDictionary<TKey, TValue> out;
            out.Reserve(n);
            for (size_t i = 0; i < n; ++i) out.Add(keys[i], values[i]);
            return out;
        }

    private:
        SaveDictionary<TKey, TValue> target;
    };
    using StringSerialization = Serialization<std::string, std::string>;

    // Key and initialisation vector, derived anew for every encryption and decryption.
    struct EncryptAlgorithm {
        std::vector<unsigned char> key;  // 32 bytes
        std::vector<unsigned char> iv;   // 16 bytes
    };

    class SaveDataBase {
    public:
        // Stores both and reads the file at once; a file that cannot be read leaves the store
        // empty and shows the load-failure dialog, and the first save moves it aside (to
        // KeptFileName()) instead of writing over it.
        SaveDataBase(std::string path, std::string fileName);

        std::string Path;      // the directory, ending in "/"
        std::string FileName;

        void SetString(const std::string& key, const std::string& value);
        std::string GetString(const std::string& key, const std::string& _default = "") const;
        void SetInt(const std::string& key, int value);
        // 0 when the stored text is not a 32-bit integer, whatever the default.
        int GetInt(const std::string& key, int _default = 0) const;
        void SetFloat(const std::string& key, float value);
        float GetFloat(const std::string& key, float _default = 0.0f) const;
        void Remove(const std::string& key);
        bool ContainsKey(const std::string& key) const;
        std::vector<std::string> Keys() const;
        void Clear();
        // Empties the store and saves; the file it replaces is kept aside, as an unreadable one
        // is. Returns the name it is kept under (empty when there was none, or the save failed).
        std::string ClearKeepingFile();
        // The same, with these entries in place of the store's (a save received from another
        // device). Nothing, and the store as it was, when the save failed or a key is empty.
        std::optional<std::string> ReplaceKeepingFile(const std::vector<std::pair<std::string, std::string>>& entries);
        // Replaces the file atomically; on failure the previous file and the memory stay as they
        // were, the failure dialog is shown and false is returned.
        bool Save();
        // The name an unreadable file will be kept under by the next save; empty when the load
        // succeeded or the file has been kept already.
        const std::string& KeptFileName() const { return keptFileName; }

        // The file body: Base64 of the ciphertext of the text. Throw std::runtime_error.
        static std::string Encrypt(const std::string& plainText);
        static std::string Decrypt(const std::string& base64Text);
        // Nothing for an empty password.
        static std::optional<EncryptAlgorithm> CreateEncryptAlgorithm(const std::string& password);
        // The compact JSON plaintext of a store, and the way back (throws on bad JSON).
        static std::string ToJson(const StringSerialization& s);
        static StringSerialization FromJson(const std::string& text);

    private:
        void Load();
        std::string FilePath() const { return Path + FileName; }
        SaveDictionary<std::string, std::string> saveDictionary;
        std::string keptFileName;
    };

    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& _default = "");
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int _default = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float _default = 0.0f);
    static void Remove(const std::string& key);
    static bool ContainsKey(const std::string& key);
    static std::vector<std::string> Keys();
    static void Clear();
    static std::string ClearKeepingFile();
    static std::optional<std::string> ReplaceKeepingFile(const std::vector<std::pair<std::string, std::string>>& entries);
    static bool Save();
    // Gets the cipher ready (its algorithms, and the key of the password in use) at start-up, so
    // that the first save or load costs its frame no more than any later one.
    static void Prepare();

    // The private files directory (GameData::Settings().filesDir when set), canonical, with a
    // trailing "/".
    static std::string GetActivityFileDir();

    // Drops the store; the next operation reads the file again (tests, a fresh run).
    static void ResetStatics();

private:
    static SaveDataBase& Store();
    static inline std::unique_ptr<SaveDataBase> savedatabase;
};

}  // namespace bolubo
