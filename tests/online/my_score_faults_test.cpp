// Every online failure on the score screen ends in "Error!" and, after OK, the title; a server
// that is down, hangs or answers garbage never holds up a frame.
#include "online/leaderboard_connection.h"
#include "online/my_score_fixture.h"
#include "platform/log.h"
#include "rules/game_data.h"
#include "shell/save_data.h"
#include "shell/save_key.h"

namespace myscore_test {
namespace {

using namespace std::chrono_literals;
using bolubo::GameData;
using Action = ScriptedHttpServer::Action;

constexpr auto kTimeout = 1500ms;       // the client's limit for a whole request in these tests

class MyScoreFaults : public MyScoreTest {
protected:
    void SetUp() override {
        MyScoreTest::SetUp();
        engine::LeaderboardSettings settings;
        settings.connectTimeout = 500ms;
        settings.readTimeout = 500ms;
        settings.requestTimeout = kTimeout;
        client_settings = settings;
    }
    void TearDown() override {
        bolubo::LeaderboardConnection::Use(nullptr);
        client.reset();
        MyScoreTest::TearDown();
    }
    // The game talks to this endpoint with short timeouts.
    void PointAt(const std::string& url) {
        client_settings.endpoint = url;
        client = engine::MakeHttpLeaderboard(client_settings);
        bolubo::LeaderboardConnection::Use(client.get());
    }
    // "Error!" comes up in time, every frame stays short, and OK leads to the title.
    void ExpectErrorThenTitle() {
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(RunUntil([&] { return !DialogMessage().empty(); }, kTimeout + 3s)) << "no dialog";
        EXPECT_EQ(DialogMessage(), "Error!");
        EXPECT_LT(std::chrono::steady_clock::now() - start, kTimeout + 2s);
        EXPECT_LT(longestFrame, kFrameBudget);
        TapOn(DialogOkButton());
        EXPECT_EQ(ActiveScene(), GameData::Scene_Title);
    }

    engine::LeaderboardSettings client_settings;
    std::unique_ptr<engine::LeaderboardService> client;
};

struct LoginFault {
    const char* name;
    Action action;
};

TEST_F(MyScoreFaults, ALoginThatFailsShowsErrorAndReturnsToTheTitle) {
    const LoginFault faults[] = {
        {"hangs", ScriptedHttpServer::Hang()},
        {"closes at once", {Action::Kind::Close, {}}},
        {"not HTTP", ScriptedHttpServer::Raw("\x17\x03\x01 garbage that is no answer\r\n\r\n")},
        {"not JSON", ScriptedHttpServer::Json("<html>oops</html>")},
        {"wrong shape", ScriptedHttpServer::Json(R"({"playerId":7,"newlyCreated":"yes"})")},
        {"refusal", ScriptedHttpServer::Json(R"({"error":{"code":"busy","message":"try later"}})", 503)},
    };
    for (const LoginFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        ScriptedHttpServer server([&](const std::string&) { return fault.action; });
        PointAt(server.url());
        longestFrame = {};
        engine::Log::ClearRecent();
        Visit();
        ExpectErrorThenTitle();
        EXPECT_TRUE(engine::Log::Contains("ログインに失敗しました"));
        Leave();
    }
}

// The new id is kept before its login is sent. Whatever became of the answer (the account may
// have been made on the far side), the next visit logs in with the same id and never makes a
// second id and account for the player.
TEST_F(MyScoreFaults, ALoginWithoutAnAnswerKeepsItsIdForTheNextVisit) {
    const LoginFault faults[] = {
        {"hangs", ScriptedHttpServer::Hang()},
        {"closes at once", {Action::Kind::Close, {}}},
        {"refusal", ScriptedHttpServer::Json(R"({"error":{"code":"busy","message":"try later"}})", 503)},
    };
    for (const LoginFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        std::string id;
        {
            ScriptedHttpServer server([&](const std::string&) { return fault.action; });
            PointAt(server.url());
            Visit();
            ExpectErrorThenTitle();
            id = bolubo::SaveData::GetString(bolubo::SaveKey::CUSTOM_ID_SAVE_KEY);
            EXPECT_EQ(id.size(), 32u) << "the id of the unanswered login is stored";
            Leave();
        }
        LoopbackLeaderboard service;
        PointAt(service.url());
        Visit();
        ASSERT_TRUE(RunUntil([&] { return ListShown(); }, 10s)) << DialogMessage();
        EXPECT_EQ(Manager()->m_customID, id);
        EXPECT_EQ(bolubo::SaveData::GetString(bolubo::SaveKey::CUSTOM_ID_SAVE_KEY), id);
        EXPECT_EQ(service.PlayerOf(id), Manager()->m_servicePlayerId);
        Leave();
        bolubo::SaveData::Remove(bolubo::SaveKey::CUSTOM_ID_SAVE_KEY);
        bolubo::SaveData::Save();
    }
}

TEST_F(MyScoreFaults, AServerThatIsDownShowsError) {
    // Through the deployment settings, as the game is shipped.
    GameData::Settings().leaderboardEndpoint = "http://127.0.0.1:" + std::to_string(ScriptedHttpServer::DeadPort());
    Visit();
    ExpectErrorThenTitle();
}

// A service that logs in and lists, then fails the step named.
struct LaterFault {
    const char* failingPath;
    const char* logged;
    bool afterSending;
};

TEST_F(MyScoreFaults, AFailedListOrScoreUpdateShowsError) {
    const LaterFault faults[] = {
        {"/v1/leaderboard", "ランキング(リーダーボード)の取得に失敗しました", false},
        {"/v1/statistics", "スコア(統計情報)更新に失敗しました", true},
    };
    for (const LaterFault& fault : faults) {
        SCOPED_TRACE(fault.failingPath);
        ScriptedHttpServer server([&](const std::string& path) -> Action {
            if (path == fault.failingPath) return ScriptedHttpServer::Raw("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n{{{{{");
            if (path == "/v1/login")
                return ScriptedHttpServer::Json(R"({"playerId":"p1","newlyCreated":true,"sessionTicket":"t1"})");
            if (path == "/v1/display-name") return ScriptedHttpServer::Json(R"({"displayName":"Ken"})");
            if (path == "/v1/statistics") return ScriptedHttpServer::Json(R"({"statistics":[{"name":"Score","value":1}]})");
            return ScriptedHttpServer::Json(R"({"entries":[]})");
        });
        PointAt(server.url());
        longestFrame = {};
        engine::Log::ClearRecent();
        Visit();
        if (fault.afterSending) {
            ASSERT_TRUE(RunUntil([&] { return ListShown(); }, 5s));
            TapOn("SendScoreButton");
            engine::GameObject::Find("NameField")->GetComponent<engine::InputField>()->text = "Ken";
            TapOn("InputNameOKButton");
        }
        ExpectErrorThenTitle();
        EXPECT_TRUE(engine::Log::Contains(fault.logged));
        Leave();
    }
}

}  // namespace
}  // namespace myscore_test
