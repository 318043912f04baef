// The game's leaderboard client: the protocol against the real request handler (in-process),
// delivery on the main thread, and every wrong answer a server could give.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/internal/engine.h"
#include "platform/services/recording_leaderboard.h"
#include "server/client_support.h"
#include "server/service_fixture.h"

namespace bolubo::leaderboard::test {
namespace {

using namespace std::chrono_literals;

// Exercises the client without a network by giving it a function that takes each request and
// returns the answer. Here that function hands the request to a real Service, so client and
// service are checked against each other; later tests use canned answers to show what the client
// refuses. Requests are queued, answers are collected away from the caller, and callbacks run only
// when the test pumps. Two tests at the end of the fixture's part leave the wire out and check
// callback owners and the default with no service set.
engine::LeaderboardWire InProcess(Service& service) {
    return [&service](const engine::LeaderboardWireRequest& w) {
        HttpRequest r{w.method, w.path, w.headers, w.body, "127.0.0.1"};
        const HttpResponse a = service.Handle(r);
        return engine::LeaderboardWireResponse{a.status, a.body, {}};
    };
}

// Gives each test a fresh service on SQLite and one client connected to it, not yet logged in.
class ClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, and returns before the service
        // pointer is used on the next line.
        ASSERT_TRUE(f.Start());
        client = engine::MakeWireLeaderboard({}, InProcess(*f.service));
    }
    // The ASSERT leaves only this helper, not the test that called it. Tests therefore still check
    // each result before they look inside it.
    template <class Done>
    void Pump(Done done) {
        PumpUntil(*client, done, 5s);
        ASSERT_TRUE(done());
    }
    // Declared before the client so that it is destroyed after it: the client's wire holds a
    // reference to the service.
    ServiceFixture f{Backend::Sqlite};
    std::unique_ptr<engine::LeaderboardService> client;
};

// Four requests go out without waiting, and the pump stops at the last one. The login has to take
// effect before the others, because they need its session.
TEST_F(ClientTest, AVisitLogsInNamesSendsAndFetches) {
    Outcome login, name, update, fetch;
    Login(*client, login, "0123456789abcdefghijklmnopqrstuv", true);
    client->SetDisplayName("  Aiko ", [&](const std::string& n) { name.displayName = n; }, name.Failed());
    client->UpdateStatistics({{"Score", 4321}}, [&] { update.updated = true; }, update.Failed());
    client->FetchLeaderboard("Score", 0, 100, [&](const auto& e) { fetch.entries = e; }, fetch.Failed());
    Pump([&] { return fetch.done(); });

    ASSERT_TRUE(login.login);
    EXPECT_TRUE(login.login->newlyCreated);
    // The spaces around the name are gone, so the callback reports the name as stored and not as
    // typed; the board entry below must show the same one.
    EXPECT_EQ(name.displayName, "Aiko");
    EXPECT_TRUE(update.updated);
    ASSERT_TRUE(fetch.entries);
    ASSERT_EQ(fetch.entries->size(), 1u);
    const engine::LeaderboardEntry& e = fetch.entries->front();
    EXPECT_EQ(e.displayName, "Aiko");
    EXPECT_EQ(e.position, 0);
    EXPECT_EQ(e.value, 4321);
    EXPECT_EQ(e.playerId, login.login->playerId);
    // Nothing may stay counted as outstanding once the callbacks have run.
    EXPECT_EQ(client->Outstanding(), 0u);

    // The next visit logs in with the stored id and finds the same account.
    auto later = engine::MakeWireLeaderboard({}, InProcess(*f.service));
    Outcome again;
    Login(*later, again, "0123456789abcdefghijklmnopqrstuv", false);
    PumpUntil(*later, [&] { return again.done(); }, 5s);
    ASSERT_TRUE(again.login);
    EXPECT_FALSE(again.login->newlyCreated);
    EXPECT_EQ(again.login->playerId, login.login->playerId);
}

TEST_F(ClientTest, CallbacksRunOnlyInsidePumpOnItsThread) {
    Outcome o;
    Login(*client, o, "thread-check", true);
    // Waits until the answer is in but runs no callback. That separates the arrival of an answer
    // from its delivery, which the next two steps check one at a time.
    ASSERT_TRUE(client->WaitForResults(5s));
    EXPECT_FALSE(o.done());  // the answer is in, but waits for the frame
    client->Pump();
    ASSERT_TRUE(o.login);
    // The callback noted the thread it ran on, and it must be the one that called Pump, so game
    // code needs no locks.
    EXPECT_EQ(o.thread, std::this_thread::get_id());
}

TEST_F(ClientTest, ACallbackMaySendTheNextRequest) {
    Outcome fetch;
    // The login's failure goes to the same Outcome as the fetch's, so a refused login would end
    // the test with an error instead of a timeout.
    client->Login("client-account:chain", true, [&](const engine::LeaderboardLogin&) {
        client->FetchLeaderboard("Score", 0, 100, [&](const auto& e) { fetch.entries = e; }, fetch.Failed());
    }, fetch.Failed());
    ASSERT_TRUE(client->WaitForResults(5s));
    client->Pump();  // runs the login callback, which sends the fetch
    // The fetch sent from inside the callback is not delivered by the same Pump; it has to wait
    // for a later one.
    EXPECT_FALSE(fetch.done());
    Pump([&] { return fetch.done(); });
    ASSERT_TRUE(fetch.entries);
    // The new account has sent no score, and an empty board is a result, not an error.
    EXPECT_TRUE(fetch.entries->empty());
}

TEST_F(ClientTest, TheServicesRefusalsArriveAsErrors) {
    Outcome early;
    // Sent before any login, so it has to end as an error through the normal callback and still
    // only when pumped.
    client->UpdateStatistics({{"Score", 1}}, [&] { early.updated = true; }, early.Failed());
    Pump([&] { return early.done(); });
    ASSERT_TRUE(early.error);
    EXPECT_EQ(early.error->code, "not_logged_in");

    Outcome login, name, range;
    Login(*client, login, "refusals", true);
    // A name of nothing but spaces is refused by the service, and its status and code must reach
    // the game unchanged, both as fields and in the report text.
    client->SetDisplayName("   ", [&](const std::string& n) { name.displayName = n; }, name.Failed());
    client->UpdateStatistics({{"Score", -5}}, [&] { range.updated = true; }, range.Failed());
    // The score update was sent last, so when it is done the refused name has been delivered too.
    // One refusal does not hold up the requests behind it.
    Pump([&] { return range.done(); });
    ASSERT_TRUE(name.error);
    EXPECT_EQ(name.error->httpStatus, 400);
    EXPECT_EQ(name.error->code, "invalid_display_name");
    EXPECT_NE(name.error->report.find("HTTP 400 invalid_display_name"), std::string::npos) << name.error->report;
    ASSERT_TRUE(range.error);
    EXPECT_EQ(range.error->code, "value_out_of_range");

    // The service expects its own title, so a client set up with another one is refused at login
    // with 403.
    engine::LeaderboardSettings other;
    other.titleId = "SOMEONE-ELSE";
    auto wrongTitle = engine::MakeWireLeaderboard(other, InProcess(*f.service));
    Outcome refused;
    Login(*wrongTitle, refused, "refusals", true);
    PumpUntil(*wrongTitle, [&] { return refused.done(); }, 5s);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->httpStatus, 403);
    EXPECT_EQ(refused.error->code, "wrong_title");
}

// The second login must drop the first one's session even though it fails. Otherwise the update
// would be recorded for the earlier player, while the game believes that nobody is logged in.
TEST_F(ClientTest, AFailedLoginLeavesNoSessionBehind) {
    Outcome first, second, update;
    Login(*client, first, "session", true);
    Login(*client, second, "", true);  // refused by the service
    client->UpdateStatistics({{"Score", 1}}, [&] { update.updated = true; }, update.Failed());
    Pump([&] { return update.done(); });
    ASSERT_TRUE(first.login);
    ASSERT_TRUE(second.error);
    ASSERT_TRUE(update.error);
    EXPECT_EQ(update.error->code, "not_logged_in");
}

TEST(ClientOwner, CallbacksOfAnOwnerThatIsGoneAreDropped) {
    engine::headless::Backend backend;
    // Ends whatever an earlier test in this process left running, so that the empty scene starts
    // from nothing.
    engine::Runtime::Shutdown();
    engine::SceneManager::Register("Owner", [](engine::Scene&) {});
    engine::Runtime::Boot("Owner");
    engine::RecordingLeaderboard board;
    engine::GameObject* leaving = engine::GameObject::Create("leaving");
    engine::GameObject* staying = engine::GameObject::Create("staying");
    int leavingCalls = 0, stayingCalls = 0, ownerless = 0;
    // Success and failure raise the same counter, so it shows whether the owner was called at all
    // and not which way the request ended.
    board.FetchLeaderboard("Score", 0, 100, [&](const auto&) { ++leavingCalls; }, [&](const auto&) { ++leavingCalls; }, leaving);
    board.FetchLeaderboard("Score", 0, 100, [&](const auto&) { ++stayingCalls; }, [&](const auto&) { ++stayingCalls; }, staying);
    // No owner and no failure callback: this request must be answered with a success to be
    // counted, and it must not be taken for one whose owner is gone.
    board.FetchLeaderboard("Score", 0, 100, [&](const auto&) { ++ownerless; }, nullptr);
    engine::Destroy(leaving);
    backend.Step();  // the destroy takes effect at the end of the frame
    // The three answers go to the requests in the order they were sent: success for the destroyed
    // owner, failure for the living one, success for the one without an owner.
    EXPECT_TRUE(board.SucceedFetch({}));
    EXPECT_TRUE(board.Fail("down"));
    EXPECT_TRUE(board.SucceedFetch({}));
    board.Pump();
    // The answer for the destroyed object is discarded without a call, yet the request still stops
    // counting as outstanding.
    EXPECT_EQ(leavingCalls, 0);
    EXPECT_EQ(stayingCalls, 1);
    EXPECT_EQ(ownerless, 1);
    EXPECT_EQ(board.Outstanding(), 0u);
    engine::Runtime::Shutdown();
}

TEST(ClientDefault, WithoutAServiceEveryRequestFails) {
    Outcome o;
    // With no service set the request still fails in the usual way, on the next pump and not
    // during the call, so game code needs no special path for it.
    engine::Leaderboard().FetchLeaderboard("Score", 0, 100, [&](const auto& e) { o.entries = e; }, o.Failed());
    EXPECT_FALSE(o.done());
    engine::PumpLeaderboard();
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->code, "no_service");
}

// Answers a server could give that are HTTP-correct but wrong for the request.
TEST(ClientAnswers, WrongShapesAreErrorsNotResults) {
    using Kind = engine::LeaderboardRequest::Kind;
    // Long and easy to recognise, so the check further down can show that a ticket never turns up
    // in an error report.
    const std::string ticket(64, 'a');
    const std::string login = R"({"playerId":"P1","newlyCreated":false,"sessionTicket":")" + ticket + "\"}";
    struct Case {
        Kind kind;
        int status;
        std::string body;
        const char* code;  // nullptr: accepted
    };
    // A hundred thousand nested arrays could exhaust the stack of a parser that calls itself once
    // per level; the client has to reject this as a bad response and not crash.
    const std::string nested = std::string(100000, '[') + std::string(100000, ']');
    // A few cases need a reason. The ticket with a line break would add a header of its own to
    // later requests. The value 3000000000 does not fit a 32-bit int, whose maximum is 2147483647.
    // A code with a space and a newline is not passed on, so the status supplies http_400. An
    // answer for purchase t-2 does not settle the request for t-1.
    const Case cases[] = {
        {Kind::Login, 200, login, nullptr},
        {Kind::Login, 200, R"({"playerId":"P1","newlyCreated":"no","sessionTicket":"t"})", "bad_response"},
        {Kind::Login, 200, R"({"playerId":5,"newlyCreated":false,"sessionTicket":"t"})", "bad_response"},
        {Kind::Login, 200, R"({"playerId":"P 1","newlyCreated":false,"sessionTicket":"t"})", "bad_response"},
        {Kind::Login, 200, R"({"playerId":"P1","newlyCreated":false})", "bad_response"},
        {Kind::Login, 200, R"({"playerId":"P1","newlyCreated":false,"sessionTicket":"a\r\nX-Evil: 1"})", "bad_response"},
        {Kind::Login, 200, "[1,2]", "bad_response"},
        {Kind::Login, 200, "<html>ok</html>", "bad_response"},
        {Kind::Login, 200, "", "bad_response"},
        {Kind::Login, 200, nested, "bad_response"},
        {Kind::Login, 204, "", "bad_response"},
        {Kind::Login, 302, "", "http_302"},
        {Kind::Login, 500, "<html>Internal</html>", "http_500"},
        {Kind::Login, 503, R"({"error":{"code":"storage_unavailable","message":"later"}})", "storage_unavailable"},
        {Kind::Login, 400, R"({"error":{"code":"bad code\n","message":"x"}})", "http_400"},
        {Kind::DisplayName, 200, R"({"displayName":"Aiko"})", nullptr},
        {Kind::DisplayName, 200, R"({"displayName":null})", "bad_response"},
        {Kind::UpdateStatistics, 200, R"({"statistics":[{"name":"Score","value":5}]})", nullptr},
        {Kind::UpdateStatistics, 200, R"({"statistics":[{"name":"Score","value":5.5}]})", "bad_response"},
        {Kind::FetchLeaderboard, 200, R"({"entries":[]})", nullptr},
        {Kind::FetchLeaderboard, 200, R"({"entries":[{"position":0,"displayName":"A","value":9,"playerId":"P"}]})", nullptr},
        {Kind::FetchLeaderboard, 200, R"({"entries":{}})", "bad_response"},
        {Kind::FetchLeaderboard, 200, R"({"entries":[{"position":-1,"displayName":"A","value":9,"playerId":"P"}]})", "bad_response"},
        {Kind::FetchLeaderboard, 200, R"({"entries":[{"position":0,"displayName":"A","value":3000000000,"playerId":"P"}]})", "bad_response"},
        {Kind::FetchLeaderboard, 200, R"({"entries":[{"position":0,"displayName":"A","value":9}]})", "bad_response"},
        {Kind::FetchLeaderboard, 200,
         R"({"entries":[{"position":1,"displayName":"A","value":9,"playerId":"P"},{"position":0,"displayName":"B","value":9,"playerId":"Q"}]})",
         "bad_response"},
        {Kind::GiveSave, 200, R"({"code":"K7MQ2XW9RD","expiresInSeconds":600})", nullptr},
        {Kind::GiveSave, 200, R"({"code":"K7MQ2 XW9RD","expiresInSeconds":600})", "bad_response"},
        {Kind::GiveSave, 200, R"({"code":"K7MQ2XW9RD","expiresInSeconds":0})", "bad_response"},
        {Kind::GiveSave, 200, R"({"code":"K7MQ2XW9RD"})", "bad_response"},
        {Kind::GiveSave, 413, R"({"error":{"code":"save_too_large","message":"x"}})", "save_too_large"},
        {Kind::ReceiveSave, 200, R"({"save":{"HighScore":"5"}})", nullptr},
        {Kind::ReceiveSave, 200, R"({"save":{"HighScore":5}})", "bad_response"},
        {Kind::ReceiveSave, 200, R"({"save":["HighScore"]})", "bad_response"},
        {Kind::ReceiveSave, 410, R"({"error":{"code":"transfer_code_expired","message":"x"}})", "transfer_code_expired"},
        {Kind::RecordPurchase, 200, R"({"transactionId":"t-1","productId":"p","newlyRecorded":true})", nullptr},
        {Kind::RecordPurchase, 200, R"({"transactionId":"t-2","productId":"p","newlyRecorded":true})", "bad_response"},
        {Kind::RecordPurchase, 200, R"({"transactionId":"t-1","productId":"p","newlyRecorded":"yes"})", "bad_response"},
    };
    for (const Case& c : cases) {
        // Every request but a login needs a session, so a good login answer comes first.
        int calls = 0;
        // For a login the first call already gets the answer under test. For the other kinds call
        // 1 gets the good login and call 2 the answer under test.
        auto client = engine::MakeWireLeaderboard({}, [&](const engine::LeaderboardWireRequest&) {
            return ++calls == 1 && c.kind != Kind::Login ? engine::LeaderboardWireResponse{200, login, {}}
                                                         : engine::LeaderboardWireResponse{c.status, c.body, {}};
        });
        Outcome o;
        // Null callbacks are allowed; this login serves only to open the session that the next
        // request needs.
        if (c.kind != Kind::Login) client->Login("x", true, nullptr, nullptr);
        // Each request has to match the answers in the table: the score is 5, the fetch asks for
        // one entry and the purchase is t-1, so an accepted case agrees with what was asked.
        switch (c.kind) {
            case Kind::Login: Login(*client, o, "x", true); break;
            case Kind::DisplayName: client->SetDisplayName("A", [&](const std::string& n) { o.displayName = n; }, o.Failed()); break;
            case Kind::UpdateStatistics: client->UpdateStatistics({{"Score", 5}}, [&] { o.updated = true; }, o.Failed()); break;
            case Kind::FetchLeaderboard: client->FetchLeaderboard("Score", 0, 1, [&](const auto& e) { o.entries = e; }, o.Failed()); break;
            case Kind::GiveSave: client->GiveSave({{"HighScore", "5"}}, [&](const auto&) { o.updated = true; }, o.Failed()); break;
            case Kind::ReceiveSave: client->ReceiveSave("K7MQ2XW9RD", [&](const auto&) { o.updated = true; }, o.Failed()); break;
            case Kind::RecordPurchase: client->RecordPurchase("t-1", "p", [&](bool) { o.updated = true; }, o.Failed()); break;
        }
        PumpUntil(*client, [&] { return o.done(); }, 5s);
        // The body is cut to 80 characters in messages because the nested case is 200,000 long.
        ASSERT_TRUE(o.done()) << c.body.substr(0, 80);
        if (c.code) {
            ASSERT_TRUE(o.error) << c.body.substr(0, 80);
            EXPECT_EQ(o.error->code, c.code) << c.body.substr(0, 80);
            // Reports have to stay on one line, even when the server's error code contains a
            // newline.
            EXPECT_EQ(o.error->report.find('\n'), std::string::npos);
            EXPECT_EQ(o.error->report.find(ticket), std::string::npos);
        } else {
            // The report is read only when the expectation fails, which is exactly when there is
            // an error to read.
            EXPECT_FALSE(o.error) << c.body.substr(0, 80) << " " << o.error->report;
        }
    }
}

TEST(ClientAnswers, FetchRefusesMoreEntriesThanAskedFor) {
    const std::string login = R"({"playerId":"P1","newlyCreated":false,"sessionTicket":"t"})";
    const std::string two = R"({"entries":[{"position":0,"displayName":"A","value":9,"playerId":"P"},)"
                            R"({"position":1,"displayName":"B","value":8,"playerId":"Q"}]})";
    int calls = 0;
    // The same two-entry body answers both fetches, so the only difference between them is the
    // number of entries asked for: 1 is an error, 2 is a result.
    auto client = engine::MakeWireLeaderboard({}, [&](const engine::LeaderboardWireRequest&) {
        return engine::LeaderboardWireResponse{200, ++calls == 1 ? login : two, {}};
    });
    client->Login("x", true, nullptr, nullptr);
    Outcome one, both;
    client->FetchLeaderboard("Score", 0, 1, [&](const auto& e) { one.entries = e; }, one.Failed());
    client->FetchLeaderboard("Score", 0, 2, [&](const auto& e) { both.entries = e; }, both.Failed());
    PumpUntil(*client, [&] { return both.done(); }, 5s);
    ASSERT_TRUE(one.error);
    ASSERT_TRUE(both.entries);
    EXPECT_EQ(both.entries->size(), 2u);
}

TEST(ClientWire, SendsTheTitleTheTicketAndJson) {
    std::vector<engine::LeaderboardWireRequest> seen;
    const std::string login = R"({"playerId":"P1","newlyCreated":true,"sessionTicket":"tk1"})";
    engine::LeaderboardSettings settings;
    settings.titleId = "T-1";
    auto client = engine::MakeWireLeaderboard(settings, [&](const engine::LeaderboardWireRequest& w) {
        // Stored before the size is looked at, so it is 1 while the login is being answered and 2
        // for the fetch.
        seen.push_back(w);
        return engine::LeaderboardWireResponse{200, seen.size() == 1 ? login : R"({"entries":[]})", {}};
    });
    // The quote in the id shows that the body is built with JSON escaping; pasted into a string it
    // would end the value early.
    client->Login("id\"quote", true, nullptr, nullptr);
    client->FetchLeaderboard("Score", 0, 100, nullptr, nullptr);
    // The list is filled by the client's sending side, so it is read only after both answers are
    // in and nothing more is being sent.
    ASSERT_TRUE(client->WaitForResults(5s));
    client->Pump();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].path, "/v1/login");
    // Parsed before comparing, so the order of the fields does not matter, but a missing or extra
    // field does.
    EXPECT_EQ(json::parse(seen[0].body), json({{"titleId", "T-1"}, {"customId", "id\"quote"}, {"createAccount", true}}));
    EXPECT_EQ(seen[1].path, "/v1/leaderboard");
    EXPECT_EQ(json::parse(seen[1].body),
              json({{"titleId", "T-1"}, {"statistic", "Score"}, {"start", 0}, {"maxResults", 100}}));
    const auto auth = std::find_if(seen[1].headers.begin(), seen[1].headers.end(),
                                   [](const auto& h) { return h.first == "Authorization"; });
    ASSERT_NE(auth, seen[1].headers.end());
    // The ticket comes from the login's answer although the fetch was queued before that answer
    // was delivered, so the client fills it in when it sends and not when the call is made.
    EXPECT_EQ(auth->second, "Bearer tk1");
}

}  // namespace
}  // namespace bolubo::leaderboard::test
