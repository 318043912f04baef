// The save-file loader under arbitrary files. The first byte of an input chooses what the rest is:
// even, the file's bytes as they are; odd, the plaintext of a correctly encrypted file, so that
// mutations reach the JSON reader and the rebuilding of the map, not only the Base64 and cipher
// checks. Whatever the file, the load either fails cleanly (the failure is reported and the store
// is empty) or gives a store that saves and loads back to the very same file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/internal/engine.h"
#include "platform/log.h"
#include "platform/text.h"
#include "scratch_directory.h"
#include "shell/message_box_manager.h"
#include "shell/save_data.h"

namespace {

using Store = bolubo::SaveData::SaveDataBase;

constexpr const char kFileName[] = "savedata.json";

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "save-file fuzzer: %s\n", what);
    std::abort();
}

// A booted headless game with the dialog template, so a failed load shows its dialog for real.
struct Game {
    Game() {
        engine::Log::SetConsoleEnabled(false);
        bolubo::MessageBoxManager::RegisterTemplate();
        engine::SceneManager::Register("Blank", [](engine::Scene&) {});
        engine::Runtime::Boot("Blank");
    }
    // The dialogs of one input go before the next.
    void CloseDialogs() {
        for (engine::GameObject* g : engine::Runtime::AllObjects())
            if (g->GetComponent<bolubo::MessageBoxManager>()) engine::Destroy(g);
        backend.Step();
    }
    engine::headless::Backend backend;
};

std::string Directory() { return fuzz::ScratchDirectory() + "/"; }
std::string FilePath() { return Directory() + kFileName; }

void WriteFile(const std::string& bytes) {
    std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail("cannot write the input file");
}

std::string ReadFile() {
    std::ifstream in(FilePath(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool LoadFailed() { return engine::Log::Contains(engine::Tr(bolubo::SaveData::LOAD_FAILED_MESSAGE)); }

// Reads every entry the way the game does; the empty key is refused by design.
void ReadEveryEntry(const Store& store) {
    for (const std::string& key : store.Keys()) {
        if (key.empty()) continue;
        (void)store.GetString(key);
        (void)store.GetInt(key, 7);
        (void)store.GetFloat(key, 7.0f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game game;
    if (size == 0) return 0;
    const bool plaintext = (data[0] & 1) != 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    WriteFile(plaintext ? "\xEF\xBB\xBF" + Store::Encrypt(rest) + "\n" : rest);

    engine::Log::ClearRecent();
    auto first = std::make_unique<Store>(Directory(), kFileName);
    const std::vector<std::string> keys = first->Keys();
    if (LoadFailed()) {
        if (!keys.empty()) Fail("a failed load left entries in the store");
        game.CloseDialogs();
        return 0;
    }
    ReadEveryEntry(*first);

    // What loaded must save, and load back unchanged.
    if (!first->Save()) Fail("a store that loaded could not be saved");
    const std::string saved = ReadFile();
    first.reset();
    engine::Log::ClearRecent();
    Store second(Directory(), kFileName);
    if (LoadFailed()) Fail("a file the game saved does not load");
    if (second.Keys() != keys) Fail("the keys changed on the way through a save");
    if (!second.Save()) Fail("the reloaded store could not be saved");
    if (ReadFile() != saved) Fail("saving the reloaded store gave another file");
    game.CloseDialogs();
    return 0;
}
