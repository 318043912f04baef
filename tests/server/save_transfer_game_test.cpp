// A save moved between two data directories through the options screen, against the real
// service over loopback: given on one, received on the other with its keys and values; a
// guessed, reused or expired code, or no service at all, is refused and the receiving save stays
// byte for byte as it was.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <thread>

#include "online/leaderboard_connection.h"
#include "online/save_transfer_client.h"
#include "platform/assets/catalogue.h"
#include "platform/internal/engine.h"
#include "rules/game_data.h"
#include "rules/round_scene.h"
#include "server/scratch_database.h"
#include "server/service_process.h"
#include "shell/message_box_manager.h"
#include "shell/save_data.h"
#include "shell/save_key.h"
#include "shell/shell_fixture.h"
#include "shell/shell_scenes.h"
#include "support/game_reset.h"

namespace bolubo::leaderboard::test {
namespace {

using namespace std::chrono_literals;
using bolubo::GameData;
using bolubo::SaveData;
using bolubo::SaveKey;
using Entries = std::map<std::string, std::string>;

class SaveTransferGame : public shell_test::ShellTest {
protected:
    void TearDown() override {
        ShellTest::TearDown();
        service.reset();
    }
    void StartService(std::vector<std::string> extra = {}) {
        std::vector<std::string> flags{"--listen", "127.0.0.1:0", "--db", db.spec(), "--db-connections", "2"};
        flags.insert(flags.end(), extra.begin(), extra.end());
        service = std::make_unique<ServiceProcess>(flags);
        ASSERT_TRUE(service->running()) << service->output();
        endpoint = service->url();
    }
    // A fresh start of the game on that data directory, with that save, in the options screen.
    void OpenOptionsOn(const std::filesystem::path& dir, const Entries& save) {
        engine::Runtime::Shutdown();
        test_support::ResetGameStatics();
        GameData::Settings().filesDir = dir.string();
        GameData::Settings().leaderboardEndpoint = endpoint;
        engine::assets::RegisterCatalogue();
        for (const auto& [key, value] : save) SaveData::SetString(key, value);
        ASSERT_TRUE(SaveData::Save());
        SaveData::ResetStatics();
        bolubo::RegisterShellScenes();
        bolubo::RegisterRoundScene();
        engine::Runtime::Boot(GameData::Scene_Option);
        backend.Steps(8);
        ASSERT_EQ(ActiveScene(), GameData::Scene_Option);
    }
    std::string Message() {
        engine::GameObject* g = engine::GameObject::Find("TransferMessage");
        return g ? g->GetComponent<engine::Text>()->text : "";
    }
    // Frames (and real time, for the service) until the condition holds.
    template <class Condition>
    bool StepUntil(Condition condition, std::chrono::seconds limit = 20s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            backend.Step();
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }
    bool Settled() {
        return Message() != engine::Tr(engine::TextId::TransferWorking) || !Dialogs().empty();
    }
    std::string GiveFromOptions() {
        TapOn("GiveSaveButton");
        EXPECT_TRUE(StepUntil([&] { return Settled(); })) << Message();
        const std::string shown = engine::GameObject::Find("TransferCode")->GetComponent<engine::Text>()->text;
        if (!std::regex_match(shown, std::regex("[2-9A-HJKMNP-Z]{5}-[2-9A-HJKMNP-Z]{5}"))) {
            ADD_FAILURE() << "no code shown: " << shown << " / " << Message();
            return "";
        }
        return shown;
    }
    void EnterCode(const std::string& code) {
        TapOn("ReceiveSaveButton");
        engine::GameObject::Find("TransferCodeField")->GetComponent<engine::InputField>()->text = code;
        TapOn("TransferReceiveButton");
        EXPECT_TRUE(StepUntil([&] { return Settled(); })) << Message();
    }
    std::vector<std::filesystem::path> KeptFiles(const std::filesystem::path& dir) {
        std::vector<std::filesystem::path> kept;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().filename().string().rfind("savedata.json.replaced-", 0) == 0) kept.push_back(entry.path());
        return kept;
    }

    ScratchDatabase db{Backend::Sqlite};
    std::unique_ptr<ServiceProcess> service;
    std::string endpoint;
    test_support::ScratchDir other;
    const Entries giverSave{{SaveKey::IsFirstPlaying, "1"}, {SaveKey::UserName, "あいこ"}, {SaveKey::HighScore, "4321"},
                            {SaveKey::UserClearLevel, "12"}, {SaveKey::Language, "en"}};
    const Entries takerSave{{SaveKey::IsFirstPlaying, "1"}, {SaveKey::UserName, "Other Player"}, {SaveKey::HighScore, "5"}};
};

TEST_F(SaveTransferGame, AGivenSaveArrivesWithItsKeysAndValuesAndItsCodeWorksOnce) {
    StartService();
    OpenOptionsOn(dir_.path(), giverSave);
    const std::string code = GiveFromOptions();
    ASSERT_FALSE(code.empty());
    EXPECT_NE(Message().find("10"), std::string::npos) << "the minutes it lasts: " << Message();
    engine::SaveEntries given = SaveTransferClient::CurrentSave();  // with the custom id the give made

    OpenOptionsOn(other.path(), takerSave);
    const std::filesystem::path takerFile = other.file("savedata.json");
    const std::string before = shell_test::ReadFile(takerFile);
    EnterCode(code);
    ASSERT_EQ(Dialogs().size(), 1u) << Message();
    EXPECT_EQ(Dialogs()[0]->GetComponent<MessageBoxManager>()->Message(), engine::Tr(engine::TextId::TransferReplaceAsk));
    EXPECT_EQ(shell_test::ReadFile(takerFile), before);  // nothing changes before the player says yes
    TapOn("YesButton", 12);

    const std::vector<std::filesystem::path> kept = KeptFiles(other.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(shell_test::ReadFile(kept[0]), before);
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_NE(Dialogs()[0]->GetComponent<MessageBoxManager>()->Message().find(kept[0].filename().string()), std::string::npos);
    TapOn("OKButton", 60);
    EXPECT_NE(ActiveScene(), GameData::Scene_Option);  // the game starts again from the data check

    // Read again from the disk, as the next start would.
    SaveData::ResetStatics();
    for (const auto& [key, value] : given) EXPECT_EQ(SaveData::GetString(key, "(missing)"), value) << key;
    EXPECT_EQ(SaveData::GetString(SaveKey::UserName), "あいこ");

    // The same code again, on the same directory: refused, and the save stays as received.
    OpenOptionsOn(other.path(), {});
    const std::string received = shell_test::ReadFile(takerFile);
    EnterCode(code);
    EXPECT_EQ(Message(), engine::Tr(engine::TextId::TransferErrorUsed));
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(shell_test::ReadFile(takerFile), received);
}

TEST_F(SaveTransferGame, GuessedExpiredAndUnreachableChangeNothing) {
    StartService({"--transfer-code-lifetime", "1"});
    OpenOptionsOn(dir_.path(), giverSave);
    const std::string code = GiveFromOptions();
    ASSERT_FALSE(code.empty());
    std::this_thread::sleep_for(2100ms);  // past the code's one second, whatever the build's speed

    OpenOptionsOn(other.path(), takerSave);
    const std::filesystem::path takerFile = other.file("savedata.json");
    const std::string before = shell_test::ReadFile(takerFile);
    std::string guess = code;
    guess[0] = guess[0] == '2' ? '3' : '2';
    struct Case {
        std::string typed;
        engine::TextId says;
    };
    const Case cases[] = {
        {guess, engine::TextId::TransferErrorWrongCode},
        {"HELLO", engine::TextId::TransferErrorWrongCode},
        {"../savedata.json", engine::TextId::TransferErrorWrongCode},
        {code, engine::TextId::TransferErrorExpired},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EnterCode(c.typed);
        EXPECT_EQ(Message(), engine::Tr(c.says));
        EXPECT_TRUE(Dialogs().empty());
        EXPECT_EQ(shell_test::ReadFile(takerFile), before);
        TapOn("TransferCloseButton");
    }

    service->Stop(SIGTERM);
    EnterCode(code);
    EXPECT_EQ(Message(), engine::Tr(engine::TextId::TransferErrorNetwork));
    EXPECT_EQ(shell_test::ReadFile(takerFile), before);
    EXPECT_TRUE(KeptFiles(other.path()).empty());
    // Giving without a service says so too (the save may gain the custom id it logs in with).
    TapOn("TransferCloseButton");
    TapOn("GiveSaveButton");
    EXPECT_TRUE(StepUntil([&] { return Settled(); }));
    EXPECT_EQ(Message(), engine::Tr(engine::TextId::TransferErrorNetwork));
    for (const auto& [key, value] : takerSave) EXPECT_EQ(SaveData::GetString(key), value) << key;
}

}  // namespace
}  // namespace bolubo::leaderboard::test
