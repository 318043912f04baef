// The score screen when the leaderboard service vanishes at each of its steps (login, the list,
// the display name, the score update, the list after it) in each way a service can vanish: the
// port refuses, the connection drops before or half-way through the answer, or nothing comes
// back. The game never crashes or freezes, the player sees "Error!" and gets back to the title,
// the save file keeps what it held, and the next visit, with the service back, works.
#include <iostream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "faults/game_fixture.h"
#include "faults/vanishing_service.h"
#include "online/leaderboard_connection.h"
#include "online/my_score_manager.h"
#include "platform/leaderboard.h"
#include "platform/ui.h"
#include "rules/game_data.h"
#include "shell/save_data.h"
#include "shell/save_key.h"
#include "support/kept_round.h"

namespace faults {
namespace {

using bolubo::GameData;
using bolubo::SaveData;
using bolubo::SaveKey;
using namespace std::chrono_literals;
using Vanish = VanishingService::Vanish;

struct Step {
    const char* name;
    int request;      // which request of a visit meets the vanished service
    bool sendsScore;  // the player has to send the score to get there
};
constexpr Step kSteps[] = {
    {"login", 1, false},
    {"the first list", 2, false},
    {"the display name", 3, true},
    {"the score update", 4, true},
    {"the list after the score", 5, true},
};
constexpr Vanish kWays[] = {Vanish::Refused, Vanish::DroppedBeforeAnswer, Vanish::DroppedMidAnswer, Vanish::Silent};

const std::vector<std::string> kVisit = {"/v1/login", "/v1/leaderboard", "/v1/display-name", "/v1/statistics",
                                         "/v1/leaderboard"};

class ScoreScreenFaults : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(service.running());
        engine::LeaderboardSettings settings;
        settings.endpoint = service.url();
        // Short waits keep the silent cases quick; the game's own are longer, not different.
        settings.connectTimeout = 1000ms;
        settings.readTimeout = 1000ms;
        settings.requestTimeout = 1500ms;
        client = engine::MakeHttpLeaderboard(settings);
        SaveData::SetInt(SaveKey::HighScore, 900);
        SaveData::SetString(SaveKey::IsFirstPlaying, "1");
        ASSERT_TRUE(SaveData::Save());
    }
    void TearDown() override {
        GameTest::TearDown();
        client.reset();
    }
    void Visit() {
        bolubo::LeaderboardConnection::Use(client.get());
        test_support::KeepRoundFor(SaveData::GetInt(SaveKey::HighScore));
        Boot(GameData::Scene_Score);
    }
    bool ListShown() const { return Shown("SendScoreButton") && Shown("ReturnButton"); }
    bool SendScore(const std::string& name) {
        if (!RunUntil([&] { return ListShown(); }, 5s)) return false;
        if (!TapOn("SendScoreButton")) return false;
        engine::GameObject* field = engine::GameObject::Find("NameField");
        if (!field) return false;
        field->GetComponent<engine::InputField>()->text = name;
        return TapOn("InputNameOKButton");
    }
    // What is on the screen once the service has failed the screen.
    std::string WhatThePlayerSees() const {
        std::string seen = DialogMessage().empty() ? "no dialog" : "dialog \"" + DialogMessage() + "\"";
        if (Shown("ErrorNameText")) seen += ", the name-refused note";
        seen += Shown("ReturnButton") ? ", return shown" : ", return hidden";
        return seen;
    }

    VanishingService service;
    std::unique_ptr<engine::LeaderboardService> client;
};

TEST_F(ScoreScreenFaults, AVisitWithTheServiceUpSendsTheRequestsInThisOrder) {
    Visit();
    ASSERT_TRUE(SendScore("Aiko"));
    ASSERT_TRUE(RunUntil([&] { return !DialogMessage().empty(); }, 5s));
    EXPECT_EQ(DialogMessage(), "Ranked No 1 !");
    EXPECT_EQ(service.paths(), kVisit) << "the steps of the vanishing cases are numbered by this order";
}

class EveryStepEveryWay : public ScoreScreenFaults, public ::testing::WithParamInterface<std::tuple<int, Vanish>> {};

TEST_P(EveryStepEveryWay, ThePlayerSeesErrorReturnsToTheTitleAndTheNextVisitWorks) {
    const Step& step = kSteps[std::get<0>(GetParam())];
    const Vanish how = std::get<1>(GetParam());
    service.VanishFrom(step.request, how);

    Visit();
    if (step.sendsScore) {
        ASSERT_TRUE(SendScore("Aiko")) << "the list came before the service vanished";
    }
    ASSERT_TRUE(RunUntil([&] { return !DialogMessage().empty() || Shown("ErrorNameText"); }, 6s))
        << "nothing told the player; the screen shows " << WhatThePlayerSees();
    const std::string seen = WhatThePlayerSees();
    std::cout << "[fault] service vanished at " << step.name << " (" << VanishingService::Name(how) << "): " << seen
              << "\n";
    RecordProperty("player_saw", seen);
    EXPECT_EQ(DialogMessage(), engine::Tr(bolubo::MyScoreManager::ERROR_MESSAGE)) << seen;
    // A refused connection never reaches the service; nothing is sent after the failure.
    EXPECT_EQ(service.paths().size(), static_cast<size_t>(how == Vanish::Refused ? step.request - 1 : step.request));
    EXPECT_EQ(SaveData::GetInt(SaveKey::HighScore), 900);
    // Kept before the login is sent: an account made for a login whose answer was lost stays
    // the player's.
    const std::string id = SaveData::GetString(SaveKey::CUSTOM_ID_SAVE_KEY);
    EXPECT_EQ(id.size(), 32u) << "the new id is stored before its login";

    // OK leads back to the title.
    ASSERT_TRUE(TapOn(DialogOkButton()));
    EXPECT_TRUE(RunUntil([&] { return ActiveScene() == GameData::Scene_Title; }, 5s)) << ActiveScene();
    // Below the client's shortest wait (1 s): a frame that waited for the service would show.
    EXPECT_LT(longestFrame, 750ms) << "a frame waited for the service";
    EXPECT_EQ(client->Outstanding(), 0u);

    // With the service back, the next visit lists the board and sends the score.
    service.Return();
    Quit();
    Visit();
    ASSERT_TRUE(SendScore("Aiko"));
    ASSERT_TRUE(RunUntil([&] { return !DialogMessage().empty(); }, 5s));
    EXPECT_EQ(DialogMessage(), "Ranked No 1 !");
    const auto board = service.store().FetchBoard("Score", 0, 10);
    EXPECT_EQ(SaveData::GetString(SaveKey::CUSTOM_ID_SAVE_KEY), id) << "the player kept the id";
    ASSERT_EQ(board.size(), 1u) << "one player, one account, whatever was cut off";
    EXPECT_EQ(board.front().value, 900);
    EXPECT_EQ(board.front().displayName, "Aiko");
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, Vanish>>& info) {
    static const char* kStepNames[] = {"Login", "FirstList", "DisplayName", "ScoreUpdate", "ListAfterScore"};
    static const char* kWayNames[] = {"Refused", "DroppedBeforeAnswer", "DroppedMidAnswer", "Silent"};
    return std::string(kStepNames[std::get<0>(info.param)]) + "_" + kWayNames[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Vanished, EveryStepEveryWay,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kSteps))),
                                            ::testing::ValuesIn(kWays)),
                         CaseName);

}  // namespace
}  // namespace faults
