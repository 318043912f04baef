// The request handler on both storage backends: the four operations, the board's order, and
// every refusal a client can provoke.
#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

#include "server/service_fixture.h"
#include "support/promised_skip.h"

namespace bolubo::leaderboard::test {
namespace {

// Each TEST_P below runs once per backend. A new fixture is built for every run, so no test sees
// accounts or scores from another.
class ServiceTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        // A fixture that did not start has neither store nor service, so this is checked in SetUp,
        // before a test body can use them.
        if (!f.Start()) SKIP_OR_FAIL_IN_CI("no PostgreSQL test cluster here");
    }
    ServiceFixture f{GetParam()};
};

std::vector<std::string> Names(const json& entries) {
    // Keeps the order of the entries, so that the tests can compare ranks by comparing lists.
    std::vector<std::string> out;
    for (const json& e : entries) out.push_back(e.at("displayName"));
    return out;
}

TEST_P(ServiceTest, LoginCreatesAnAccountOnceAndFindsItAfterwards) {
    const Account first = f.Login("k3v9x2", true);
    EXPECT_TRUE(first.created);
    EXPECT_EQ(first.playerId.size(), 16u);
    EXPECT_EQ(first.ticket.size(), 64u);

    const Account again = f.Login("k3v9x2", true);  // the id is taken: found, not created
    EXPECT_FALSE(again.created);
    EXPECT_EQ(again.playerId, first.playerId);
    // Each login hands out a ticket of its own and leaves the earlier ones valid, which the last
    // two lines of this test check.
    EXPECT_NE(again.ticket, first.ticket);

    const Account loginOnly = f.Login("k3v9x2", false);
    EXPECT_FALSE(loginOnly.created);
    EXPECT_EQ(loginOnly.playerId, first.playerId);

    // Sent with Post because the Login helper expects status 200. Without createAccount an unknown
    // id is an error and must not quietly become an account.
    const HttpResponse unknown = f.Post("/v1/login", {{"customId", ServiceFixture::CustomId("never-seen")}, {"createAccount", false}});
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(ServiceFixture::Code(unknown), "account_not_found");

    EXPECT_NE(f.Login("another-id").playerId, first.playerId);
    // Every ticket handed out stays usable until it expires.
    EXPECT_EQ(f.SetName(first, "One").status, 200);
    EXPECT_EQ(f.SetName(again, "Two").status, 200);
}

TEST_P(ServiceTest, AllFourOperationsTogether) {
    const Account a = f.Login("player-a");
    const HttpResponse named = f.SetName(a, "  Aiko  ");
    ASSERT_EQ(named.status, 200) << named.body;
    // The blanks around the name are trimmed, and the reply shows the name as it was stored.
    EXPECT_EQ(json::parse(named.body).at("displayName"), "Aiko");

    const HttpResponse updated = f.Update(a, 1234);
    ASSERT_EQ(updated.status, 200) << updated.body;
    // Compared as parsed JSON, so the order of the keys does not matter but an extra or missing
    // field fails.
    EXPECT_EQ(json::parse(updated.body), json::parse(R"({"statistics":[{"name":"Score","value":1234}]})"));

    const json board = f.Board(a);
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0], json({{"position", 0}, {"displayName", "Aiko"}, {"value", 1234}, {"playerId", a.playerId}}));
}

TEST_P(ServiceTest, KeepsEachPlayersBestValue) {
    const Account a = f.Login("best-a");
    struct Step {
        int sent;
        int kept;
    };
    // Covers a first value, a lower one, an equal one, a higher one and zero. Sending 300 after
    // 500 leaves 500, and 0 after 800 leaves 800.
    for (const Step& s : {Step{500, 500}, Step{300, 500}, Step{500, 500}, Step{800, 800}, Step{0, 800}}) {
        const HttpResponse r = f.Update(a, s.sent);
        ASSERT_EQ(r.status, 200) << r.body;
        // The reply carries the value now kept, which is not necessarily the one just sent.
        EXPECT_EQ(json::parse(r.body)["statistics"][0]["value"], s.kept) << "after sending " << s.sent;
    }
    const json board = f.Board(a);
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0]["value"], 800);
}

// The order among equal values is the order in which they were reached. B, C and then A arrive at
// 200, and D leads with 300, which gives D, B, C, A. When C reaches 300 after D it moves up to
// second place, and B and A keep their order.
TEST_P(ServiceTest, TiesGoToWhoReachedTheValueFirst) {
    const Account a = f.Login("tie-a"), b = f.Login("tie-b"), c = f.Login("tie-c"), d = f.Login("tie-d");
    f.SetName(a, "A");
    f.SetName(b, "B");
    f.SetName(c, "C");
    f.SetName(d, "D");
    f.Update(a, 100);
    f.Update(b, 200);
    f.Update(c, 200);
    f.Update(a, 200);  // A reaches 200 last
    f.Update(b, 200);  // sending the same value again does not move B back
    f.Update(d, 300);
    EXPECT_EQ(Names(f.Board(a)), (std::vector<std::string>{"D", "B", "C", "A"}));
    f.Update(c, 300);
    EXPECT_EQ(Names(f.Board(a)), (std::vector<std::string>{"D", "C", "B", "A"}));
}

TEST_P(ServiceTest, FetchesAPageWithZeroBasedPositions) {
    std::vector<Account> players;
    for (int i = 0; i < 5; ++i) {
        players.push_back(f.Login("page-" + std::to_string(i)));
        // The values run from 100 to 500 and the highest comes first, so player 4 is at position 0
        // and player 0 at position 4.
        f.Update(players.back(), 100 * (i + 1));  // player 4 leads
    }
    // Skips two entries and takes two: position 2 is player 2 with 300, and position 3 is player 1
    // with 200. Positions count from the top of the whole board, not from the start of the page.
    const json page = f.Board(players[0], 2, 2);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0]["position"], 2);
    EXPECT_EQ(page[0]["playerId"], players[2].playerId);
    EXPECT_EQ(page[1]["position"], 3);
    EXPECT_EQ(page[1]["value"], 200);
    // Starting just past the last entry gives an empty page and no error.
    EXPECT_TRUE(f.Board(players[0], 5, 10).empty());
    EXPECT_EQ(f.Board(players[0], 0, 100).size(), 5u);
    // A page that reaches beyond the end is cut short: only position 4 is left.
    EXPECT_EQ(f.Board(players[0], 4, 100).size(), 1u);
}

TEST_P(ServiceTest, TheTopHundredIsAtMostAHundredEntries) {
    const Account asker = f.Login("asker");
    // The scores are 0 to 104. The asker sends none and so is not on the board, which leaves 105
    // entries; the top hundred end at the value 5, and the five below it come on the next page.
    for (int i = 0; i < 105; ++i) f.Update(f.Login("many-" + std::to_string(i)), i);
    const json board = f.Board(asker);
    ASSERT_EQ(board.size(), 100u);
    EXPECT_EQ(board.front()["value"], 104);
    EXPECT_EQ(board.back()["value"], 5);
    EXPECT_EQ(board.back()["position"], 99);
    EXPECT_EQ(f.Board(asker, 100, 100).size(), 5u);  // past the cached top, straight from storage
}

TEST_P(ServiceTest, RefusesValuesOutsideTheRange) {
    const Account a = f.Login("range");
    // Both ends of the range are allowed: 0 and 999,999,999 are accepted, and the cases below
    // begin one step outside them.
    EXPECT_EQ(f.Update(a, 0).status, 200);
    EXPECT_EQ(f.Update(a, 999'999'999).status, 200);
    struct Case {
        json value;
        const char* code;
    };
    // Whole numbers outside the range, even those too large for a signed 64-bit integer, get the
    // range error, and anything that is not an integer gets the type error. 1e3 is a double in C++
    // and is sent as 1000.0, so it counts as the wrong type although its value is whole.
    const Case cases[] = {
        {-1, "value_out_of_range"},
        {1'000'000'000, "value_out_of_range"},
        {json(18446744073709551615ull), "value_out_of_range"},
        {-9223372036854775807ll, "value_out_of_range"},
        {1.5, "wrong_type"},
        {1e3, "wrong_type"},
        {"5", "wrong_type"},
        {true, "wrong_type"},
        {nullptr, "wrong_type"},
    };
    for (const Case& c : cases) {
        const HttpResponse r = f.Update(a, c.value);
        EXPECT_EQ(r.status, 400) << c.value.dump();
        EXPECT_EQ(ServiceFixture::Code(r), c.code) << c.value.dump();
    }
    // The refused values changed nothing: the best is still the one accepted before them.
    EXPECT_EQ(f.Board(a)[0]["value"], 999'999'999);
}

// With names shown side by side on the board, a name that reads as another player's is a way to
// pose as them: the first holder keeps it.
TEST_P(ServiceTest, ANameThatLooksLikeAnotherPlayersIsRefused) {
    const Account a = f.Login("lookalike-a"), b = f.Login("lookalike-b");
    ASSERT_EQ(f.SetName(a, "Ada").status, 200);
    // The second copy uses the Cyrillic letters U+0410 and U+0430, which look like the Latin A and
    // a. The third differs only in blanks, which are trimmed before names are compared.
    for (const char* copy : {"Ada", "\u0410d\u0430", "  Ada "}) {
        const HttpResponse r = f.SetName(b, copy);
        EXPECT_EQ(r.status, 400) << copy;
        EXPECT_EQ(ServiceFixture::Code(r), "invalid_display_name") << copy;
    }
    EXPECT_EQ(f.SetName(a, "\u0410da").status, 200);  // its holder may write it another way
    ASSERT_EQ(f.SetName(a, "Someone").status, 200);
    EXPECT_EQ(f.SetName(b, "Ada").status, 200);  // given up, it is free
    // The name now belongs to b, and having held it earlier gives a no claim to it.
    EXPECT_EQ(f.SetName(a, "Ada").status, 400);
}

TEST_P(ServiceTest, ATicketActsOnlyForItsOwnPlayer) {
    const Account a = f.Login("owner-a"), b = f.Login("owner-b");
    f.SetName(b, "Bee");
    f.Update(b, 50);
    ASSERT_EQ(f.SetName(a, "Ay").status, 200);
    ASSERT_EQ(f.Update(a, 70).status, 200);
    // Read with B's ticket, yet it shows both players: the ticket decides whose data is written,
    // not whose is seen. Each name and value must stand with the player whose ticket sent it.
    const json board = f.Board(b);
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0], json({{"position", 0}, {"displayName", "Ay"}, {"value", 70}, {"playerId", a.playerId}}));
    EXPECT_EQ(board[1], json({{"position", 1}, {"displayName", "Bee"}, {"value", 50}, {"playerId", b.playerId}}));
    // A request cannot name another player: the player comes from the ticket alone.
    const HttpResponse smuggled =
        f.Post("/v1/display-name", {{"displayName", "Hacked"}, {"playerId", b.playerId}}, a.ticket);
    EXPECT_EQ(smuggled.status, 400);
    EXPECT_EQ(ServiceFixture::Code(smuggled), "unknown_field");
}

TEST_P(ServiceTest, RefusesMissingForgedAndExpiredTickets) {
    const Account a = f.Login("tickets", true);
    std::string forged = a.ticket;
    // Changes one character to a different one and keeps the length, so the ticket still looks
    // well formed and has to fail at the lookup.
    forged[10] = forged[10] == 'a' ? 'b' : 'a';
    std::string upper = a.ticket;
    // Tickets are compared with regard to case. The cast to unsigned char is needed because
    // toupper is undefined for negative char values.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    struct Case {
        std::string authorization;
        const char* code;
    };
    // An absent header has a code of its own; a header with the wrong scheme, no scheme, a wrong
    // length or unknown content counts as an invalid ticket.
    const Case cases[] = {
        {"", "missing_ticket"},
        {"Bearer " + forged, "invalid_ticket"},
        {"Bearer " + a.ticket.substr(1), "invalid_ticket"},
        {"Bearer " + a.ticket + "0", "invalid_ticket"},
        {"Bearer " + upper, "invalid_ticket"},
        {"Basic " + a.ticket, "invalid_ticket"},
        {a.ticket, "invalid_ticket"},
        {"Bearer ' OR '1'='1", "invalid_ticket"},
    };
    for (const Case& c : cases) {
        // Built by hand, because the Raw helper puts "Bearer " in front of any ticket and could
        // not send these headers.
        HttpRequest r;
        r.method = "POST";
        r.path = "/v1/leaderboard";
        r.headers = {{"Content-Type", "application/json"}};
        if (!c.authorization.empty()) r.headers.emplace_back("Authorization", c.authorization);
        r.body = R"({"titleId":"BOLUBO","statistic":"Score","start":0,"maxResults":10})";
        const HttpResponse answer = f.service->Handle(r);
        EXPECT_EQ(answer.status, 401) << c.authorization;
        EXPECT_EQ(ServiceFixture::Code(answer), c.code) << c.authorization;
    }
    // The failed attempts have not harmed the real ticket.
    EXPECT_EQ(f.Update(a, 10).status, 200);

    // Advances by exactly the lifetime, which tests the boundary: a ticket is already expired in
    // the second its lifetime ends. The separate error code tells this apart from a forged ticket.
    f.clock.Advance(static_cast<double>(f.service->config().ticketLifetimeSeconds));
    for (const HttpResponse& r : {f.Update(a, 20), f.SetName(a, "Late"),
                                  f.Post("/v1/leaderboard", {{"statistic", "Score"}, {"start", 0}, {"maxResults", 1}}, a.ticket)}) {
        EXPECT_EQ(r.status, 401);
        EXPECT_EQ(ServiceFixture::Code(r), "expired_ticket");
    }
    // Logging in again with the same id brings a new ticket for the existing account, without
    // createAccount.
    const Account renewed = f.Login("tickets", false);
    EXPECT_EQ(f.Update(renewed, 20).status, 200);
}

TEST_P(ServiceTest, RefusesAnotherTitle) {
    const Account a = f.Login("title");
    // One body for each path below, matched by index. They carry their own titleId, so Post does
    // not fill in the right one. The lower-case "bolubo" shows that the title is compared with
    // regard to case.
    const json bodies[] = {
        {{"titleId", "OTHER"}, {"customId", "title"}, {"createAccount", true}},
        {{"titleId", "bolubo"}, {"displayName", "x"}},
        {{"titleId", ""}, {"statistics", {{{"name", "Score"}, {"value", 1}}}}},
        {{"titleId", "BOLUBO' OR '1'='1"}, {"statistic", "Score"}, {"start", 0}, {"maxResults", 1}},
    };
    const char* paths[] = {"/v1/login", "/v1/display-name", "/v1/statistics", "/v1/leaderboard"};
    for (size_t i = 0; i < std::size(paths); ++i) {
        const HttpResponse r = f.Post(paths[i], bodies[i], a.ticket);
        EXPECT_EQ(r.status, 403) << paths[i];
        EXPECT_EQ(ServiceFixture::Code(r), "wrong_title") << paths[i];
    }
}

TEST_P(ServiceTest, RefusesBadRequestsWithAClearError) {
    // The cases below are sent with this valid ticket, so a refusal comes from the body and not
    // from a missing login.
    const Account a = f.Login("shapes");
    struct Case {
        const char* path;
        std::string body;
        int status;
        const char* code;
    };
    // More than 5,000 bytes, which must be refused for its size with 413 before the name is looked
    // at.
    const std::string big = R"({"titleId":"BOLUBO","displayName":")" + std::string(5000, 'x') + "\"}";
    const Case cases[] = {
        {"/v1/login", "", 400, "malformed_json"},
        {"/v1/login", "{", 400, "malformed_json"},
        {"/v1/login", "{\"titleId\":\"BOLUBO\",}", 400, "malformed_json"},
        {"/v1/login", "{\"titleId\":\"BOLUBO\",\"customId\":\"\xff\xfe\",\"createAccount\":true}", 400, "malformed_json"},
        {"/v1/login", "[]", 400, "wrong_type"},
        {"/v1/login", "null", 400, "wrong_type"},
        {"/v1/login", "\"BOLUBO\"", 400, "wrong_type"},
        {"/v1/login", R"({"titleId":"BOLUBO","customId":"x"})", 400, "missing_field"},
        {"/v1/login", R"({"customId":"x","createAccount":true})", 400, "missing_field"},
        {"/v1/login", R"({"titleId":"BOLUBO","customId":"x","createAccount":"yes"})", 400, "wrong_type"},
        {"/v1/login", R"({"titleId":"BOLUBO","customId":5,"createAccount":true})", 400, "wrong_type"},
        {"/v1/login", R"({"titleId":7,"customId":"x","createAccount":true})", 400, "wrong_type"},
        {"/v1/login", R"({"titleId":"BOLUBO","customId":"x","createAccount":true,"admin":true})", 400, "unknown_field"},
        {"/v1/login", R"({"titleId":"BOLUBO","customId":"","createAccount":true})", 400, "invalid_custom_id"},
        {"/v1/login", R"({"titleId":"BOLUBO","customId":"a\u0000b","createAccount":true})", 400, "invalid_custom_id"},
        {"/v1/login", R"({"titleId":"BOLUBO","customId":")" + std::string(101, 'x') + R"(","createAccount":true})", 400,
         "invalid_custom_id"},
        {"/v1/display-name", R"({"titleId":"BOLUBO","displayName":["x"]})", 400, "wrong_type"},
        {"/v1/display-name", R"({"titleId":"BOLUBO","displayName":"   "})", 400, "invalid_display_name"},
        {"/v1/display-name", R"({"titleId":"BOLUBO","displayName":"tab\there"})", 400, "invalid_display_name"},
        {"/v1/display-name", big, 413, "body_too_large"},
        {"/v1/statistics", R"({"titleId":"BOLUBO","statistics":{"Score":1}})", 400, "wrong_type"},
        {"/v1/statistics", R"({"titleId":"BOLUBO","statistics":[]})", 400, "invalid_statistics"},
        // Integers past 64 bits are integers out of range, not fractions.
        {"/v1/statistics", R"({"titleId":"BOLUBO","statistics":[{"name":"Score","value":18446744073709551616}]})", 400,
         "value_out_of_range"},
        {"/v1/statistics", R"({"titleId":"BOLUBO","statistics":[{"name":"Score","value":-99999999999999999999}]})", 400,
         "value_out_of_range"},
        {"/v1/statistics", R"({"titleId":"BOLUBO","statistics":[{"name":"Score","value":5.0}]})", 400, "wrong_type"},
        {"/v1/statistics", R"({"titleId":"BOLUBO","statistics":[{"name":"Score","value":5e0}]})", 400, "wrong_type"},
        {"/v1/leaderboard", R"({"titleId":"BOLUBO","statistic":"Score","start":123456789012345678901234,"maxResults":10})",
         400, "invalid_start"},
        {"/v1/statistics", R"({"titleId":"BOLUBO","statistics":[5]})", 400, "wrong_type"},
        {"/v1/statistics", R"({"titleId":"BOLUBO","statistics":[{"name":"Score"}]})", 400, "missing_field"},
        {"/v1/statistics", R"({"titleId":"BOLUBO","statistics":[{"name":"Score","value":1,"at":2}]})", 400, "unknown_field"},
        {"/v1/statistics", R"({"titleId":"BOLUBO","statistics":[{"name":"Level","value":1}]})", 400, "unknown_statistic"},
        {"/v1/statistics", R"({"titleId":"BOLUBO","statistics":[{"name":"Score","value":1},{"name":"Score","value":2}]})",
         400, "duplicate_statistic"},
        {"/v1/leaderboard", R"({"titleId":"BOLUBO","statistic":"Score","start":"0","maxResults":10})", 400, "wrong_type"},
        {"/v1/leaderboard", R"({"titleId":"BOLUBO","statistic":"Score","start":-1,"maxResults":10})", 400, "invalid_start"},
        {"/v1/leaderboard", R"({"titleId":"BOLUBO","statistic":"Score","start":0,"maxResults":0})", 400, "invalid_max_results"},
        {"/v1/leaderboard", R"({"titleId":"BOLUBO","statistic":"Score","start":0,"maxResults":101})", 400,
         "invalid_max_results"},
        {"/v1/leaderboard", R"({"titleId":"BOLUBO","statistic":"score","start":0,"maxResults":10})", 400,
         "unknown_statistic"},
        {"/v1/leaderboard", R"({"titleId":"BOLUBO","statistic":"Score","start":0})", 400, "missing_field"},
    };
    for (const Case& c : cases) {
        // Uses Raw because Post would add a missing titleId and can only send well-formed JSON.
        const HttpResponse r = f.Raw(c.path, c.body, a.ticket);
        // The body is cut to 120 characters so that the oversized case does not flood the message.
        EXPECT_EQ(r.status, c.status) << c.path << " " << c.body.substr(0, 120);
        EXPECT_EQ(ServiceFixture::Code(r), c.code) << c.path << " " << c.body.substr(0, 120);
        // A refusal must be JSON too, so that a client can read its code.
        EXPECT_TRUE(json::accept(r.body)) << r.body;
    }
    // Nothing of the above reached the board.
    EXPECT_TRUE(f.Board(a).empty());
}

TEST_P(ServiceTest, RefusesOtherMethodsPathsAndMediaTypes) {
    const Account a = f.Login("routes");
    // A request that is valid in itself, so that only the method, the path or the media type can
    // be the reason for a refusal.
    const std::string fetch = R"({"titleId":"BOLUBO","statistic":"Score","start":0,"maxResults":10})";
    const HttpResponse get = f.Raw("/v1/leaderboard", fetch, a.ticket, "10.0.0.1", "GET");
    EXPECT_EQ(get.status, 405);
    EXPECT_EQ(get.headers, (std::vector<std::pair<std::string, std::string>>{{"Allow", "POST"}}));
    EXPECT_EQ(f.Raw("/v1/leaderboards", fetch, a.ticket).status, 404);
    // Paths must match exactly; a trailing slash is another path.
    EXPECT_EQ(f.Raw("/v1/leaderboard/", fetch, a.ticket).status, 404);
    EXPECT_EQ(f.Raw("/v1/leaderboard", fetch, a.ticket, "10.0.0.1", "POST", "text/plain").status, 415);
    EXPECT_EQ(f.Raw("/v1/leaderboard", fetch, a.ticket, "10.0.0.1", "POST", "").status, 415);
    // Starting with the right media type is not enough. The next line shows what is allowed to
    // vary: upper and lower case, and parameters after a semicolon.
    EXPECT_EQ(f.Raw("/v1/leaderboard", fetch, a.ticket, "10.0.0.1", "POST", "application/jsonx").status, 415);
    EXPECT_EQ(f.Raw("/v1/leaderboard", fetch, a.ticket, "10.0.0.1", "POST", "Application/JSON; charset=utf-8").status, 200);
}

TEST_P(ServiceTest, StoresSqlMetacharactersVerbatimAndRunsNothing) {
    // Each text is used both as part of a custom id and as a display name. They hold quotes,
    // comment marks, placeholders, LIKE wildcards, a backslash and text outside ASCII.
    const std::vector<std::string> texts = {
        "'; DROP TABLE players; --",
        "x' OR '1'='1",
        "\");DELETE FROM sessions;",
        "$1 ?1 :a @b %_\\",
        "Robert'); --",
        "名前'; --",
    };
    std::map<std::string, Account> accounts;
    for (const std::string& text : texts) {
        Account a = f.Login(text, true);
        EXPECT_TRUE(a.created) << text;
        const HttpResponse named = f.SetName(a, text);
        ASSERT_EQ(named.status, 200) << text << " " << named.body;
        EXPECT_EQ(json::parse(named.body)["displayName"], text);
        // The map grows only after the update, so the texts score 100, 101 and so on up to 105, in
        // the order of the list.
        f.Update(a, static_cast<int>(100 + accounts.size()));
        accounts[text] = a;
    }
    // Each id logs in to its own account, and a near miss to none.
    for (const auto& [text, account] : accounts) EXPECT_EQ(f.Login(text, false).playerId, account.playerId) << text;
    // Differs from a registered id in its last character alone. If the quotes took effect in a
    // query, the condition could match some account; compared as plain text it matches none.
    const HttpResponse nearMiss = f.Post("/v1/login", {{"customId", ServiceFixture::CustomId("x' OR '1'='2")}, {"createAccount", false}});
    EXPECT_EQ(nearMiss.status, 404);

    // Any account will do here, as the ticket only has to be valid.
    const Account asker = accounts.begin()->second;
    const HttpResponse odd =
        f.Post("/v1/leaderboard", {{"statistic", "Score' OR 1=1 --"}, {"start", 0}, {"maxResults", 10}}, asker.ticket);
    EXPECT_EQ(ServiceFixture::Code(odd), "unknown_statistic");
    const HttpResponse oddUpdate = f.Post(
        "/v1/statistics", {{"statistics", {{{"name", "Score'; DROP TABLE statistics; --"}, {"value", 1}}}}}, asker.ticket);
    EXPECT_EQ(ServiceFixture::Code(oddUpdate), "unknown_statistic");
    const json board = f.Board(asker);
    ASSERT_EQ(board.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        // The highest score comes first, so the board is the list reversed: entry 0 is texts[5]
        // with 105.
        const std::string& expected = texts[texts.size() - 1 - i];  // the last one scored highest
        EXPECT_EQ(board[i]["displayName"], expected);
        EXPECT_EQ(board[i]["playerId"], accounts[expected].playerId);
    }
}

// Two groups of eight threads run at the same time. The first has 32 players sending ten values
// each, 320 updates in all, and notes the best value acknowledged for each player. The second
// races to create one account. A new store then reads the database to check what was really kept.
TEST_P(ServiceTest, ConcurrentRequestsKeepEveryAcknowledgedValue) {
    constexpr int kThreads = 8;
    constexpr int kPlayersPerThread = 4;
    constexpr int kUpdates = 10;
    std::mutex mutex;
    std::map<std::string, int> best;  // playerId -> best acknowledged value
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int p = 0; p < kPlayersPerThread; ++p) {
                ServiceFixture& fx = f;
                // Multiplying the thread number by 100 keeps the ids apart: player 2 of thread 3
                // is load-302.
                const HttpResponse login = fx.Post("/v1/login", {{"customId", ServiceFixture::CustomId("load-" + std::to_string(t * 100 + p))},
                                                                 {"createAccount", true}});
                if (login.status != 200) { ++failures; continue; }
                const json j = json::parse(login.body);
                const Account a{j["playerId"], true, j["sessionTicket"]};
                for (int u = 0; u < kUpdates; ++u) {
                    // Spreads the values so that the last one sent need not be the best. For
                    // player 0 of thread 7, u = 8 gives 96455, and u = 9 wraps around to 4374.
                    const int value = (u * 7919 + t * 104729 + p * 13) % 100000;
                    if (fx.Update(a, value).status != 200) { ++failures; continue; }
                    std::lock_guard lock(mutex);
                    // Reached only after status 200, so the map holds acknowledged values alone. A
                    // player not seen before starts from 0.
                    best[a.playerId] = std::max(best[a.playerId], value);
                }
            }
        });
    }
    // Racing creations of one id end in one account.
    std::atomic<int> created{0};
    // Sized before the threads start, and each thread writes only its own element, so no lock is
    // needed.
    std::vector<std::string> ids(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const HttpResponse r = f.Post("/v1/login", {{"customId", ServiceFixture::CustomId("same-for-all")}, {"createAccount", true}});
            if (r.status != 200) { ++failures; return; }
            const json j = json::parse(r.body);
            // Exactly one of the eight racing requests may report a new account; the others must
            // find it and return the same player id.
            if (j["newlyCreated"].get<bool>()) ++created;
            ids[static_cast<size_t>(t)] = j["playerId"];
        });
    }
    // Waits for both groups, since they were added to the same vector. From here on best and ids
    // can be read without a lock.
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(created.load(), 1);
    for (const std::string& id : ids) EXPECT_EQ(id, ids[0]);

    // A fresh store over the same database sees every acknowledged best value.
    f.service.reset();
    // Closed before the new store opens, so the values below must come from the database and
    // cannot come from a cache in the old service.
    f.store.reset();
    auto store = f.db.Open();
    Service service(*store, ServiceFixture::Quiet(), f.clock);
    HttpRequest login;
    login.method = "POST";
    login.path = "/v1/login";
    login.headers = {{"Content-Type", "application/json"}};
    // The reader has an account but no score, so it does not add an entry to the board.
    login.body = R"({"titleId":"BOLUBO","customId":"reader-0123456789ab","createAccount":true})";
    const std::string ticket = json::parse(service.Handle(login).body)["sessionTicket"];
    HttpRequest fetch = login;
    fetch.path = "/v1/leaderboard";
    fetch.headers.emplace_back("Authorization", "Bearer " + ticket);
    fetch.body = R"({"titleId":"BOLUBO","statistic":"Score","start":0,"maxResults":100})";
    const json entries = json::parse(service.Handle(fetch).body)["entries"];
    // The 32 players fit on one page of 100, so the sizes must agree: no player is missing and
    // none is there without an acknowledged value.
    ASSERT_EQ(entries.size(), best.size());
    for (const json& e : entries) EXPECT_EQ(e["value"], best[e["playerId"]]);
}

// BackendName supplies the last part of each test's name, as in
// Backends/ServiceTest.RefusesAnotherTitle/Sqlite. GoogleTest accepts only letters, digits and
// underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Backends, ServiceTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return std::string(BackendName(info.param)); });

}  // namespace
}  // namespace bolubo::leaderboard::test
