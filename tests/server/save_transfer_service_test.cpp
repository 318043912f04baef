// Saves moved between devices through the service, on both backends: a code works once, within
// its life, for the content it was given; every refusal has its own code and changes nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "device_records.h"
#include "server/service_fixture.h"
#include "support/promised_skip.h"
#include "transfer_code.h"

namespace bolubo::leaderboard::test {
namespace {

// Runs every test below once for each backend, on a service with its own database and a clock the
// tests move by hand. The giver hands saves in and the taker enters codes; both are logged in
// before a test starts.
class SaveTransferTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        ServiceConfig config = ServiceFixture::Quiet();
        // Zero keeps the guess allowance out of these tests, which enter many codes without the
        // clock moving: the refusal table alone makes seven attempts. The allowance has its own
        // test further down.
        config.transferGuessesPerMinute = 0;
        if (!f.Start(config)) SKIP_OR_FAIL_IN_CI("no PostgreSQL test cluster here");
        giver = f.Login("giver");
        taker = f.Login("taker");
    }
    HttpResponse Give(const json& save, const Account& who) { return f.Post(kGiveSavePath, {{"save", save}}, who.ticket); }
    // Always gives as the giver, so a second call in one test replaces the code of the first. An
    // answer without a code yields an empty string, after the status check has recorded the
    // failure.
    std::string GiveCode(const json& save) {
        const HttpResponse r = Give(save, giver);
        EXPECT_EQ(r.status, 200) << r.body;
        return json::parse(r.body).value("code", "");
    }
    HttpResponse Receive(const std::string& code, const Account& who) {
        return f.Post(kReceiveSavePath, {{"code", code}}, who.ticket);
    }

    ServiceFixture f{GetParam()};
    Account giver, taker;
    // Text outside ASCII, quotes, a backslash and SQL punctuation have to survive JSON, sealing
    // and the database without a change.
    const json save = {{"UserName", "あいこ"}, {"HighScore", "123456"}, {"StartUserLevel", "9"}, {"Quote", "a\"b\\c'd;--"}};
};

TEST_P(SaveTransferTest, AGivenSaveIsReceivedWithItsKeysAndValuesOnce) {
    const HttpResponse given = Give(save, giver);
    ASSERT_EQ(given.status, 200) << given.body;
    const json answer = json::parse(given.body);
    const std::string code = answer.at("code");
    EXPECT_EQ(answer.at("expiresInSeconds"), 600);
    ASSERT_EQ(code.size(), kTransferCodeLength);
    for (char c : code) EXPECT_NE(kTransferCodeAlphabet.find(c), std::string_view::npos) << code;

    // Typed by hand: lower case, with a dash between the halves.
    std::string typed = code.substr(0, 5) + "-" + code.substr(5);
    // The cast to unsigned char is needed because tolower is undefined for negative values of a
    // plain char.
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // By a device that has no account yet: the code is all it needs.
    const HttpResponse received = f.Post(kReceiveSavePath, {{"code", typed}});
    ASSERT_EQ(received.status, 200) << received.body;
    EXPECT_EQ(json::parse(received.body).at("save"), save);

    // The earlier entry was lower case with a dash, this one is the code as issued. Both name the
    // same code, so the second is refused as used even though another caller sends it.
    const HttpResponse again = Receive(code, taker);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(ServiceFixture::Code(again), "transfer_code_used");
}

TEST_P(SaveTransferTest, ACodeExpiresAtTheEndOfItsLife) {
    const std::string late = GiveCode(save);
    // The life is 600 seconds and its end is already outside: a code fails at an age of exactly
    // 600 and still works at 599, as the second half of this test shows.
    f.clock.Advance(600);
    const HttpResponse expired = Receive(late, taker);
    EXPECT_EQ(expired.status, 410);
    EXPECT_EQ(ServiceFixture::Code(expired), "transfer_code_expired");

    // A separate giver is needed here. A new code from the first one would replace the late code,
    // and the last check would then get wrong_transfer_code instead of transfer_code_expired.
    Account other = f.Login("other giver");
    const HttpResponse given = Give(save, other);
    const std::string inTime = json::parse(given.body).at("code");
    f.clock.Advance(599);
    EXPECT_EQ(Receive(inTime, taker).status, 200);
    // Still expired, not forgotten, while its memory lasts.
    EXPECT_EQ(ServiceFixture::Code(Receive(late, taker)), "transfer_code_expired");
}

TEST_P(SaveTransferTest, ANewCodeReplacesThePlayersEarlierOne) {
    const std::string first = GiveCode(save);
    const std::string second = GiveCode({{"HighScore", "7"}});
    // A replaced code is answered like one that was never issued, not as used or expired.
    EXPECT_EQ(ServiceFixture::Code(Receive(first, taker)), "wrong_transfer_code");
    const HttpResponse r = Receive(second, taker);
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(json::parse(r.body)["save"], json({{"HighScore", "7"}}));
}

TEST_P(SaveTransferTest, RefusalsHaveTheirOwnCodesAndLeaveTheWaitingSaveAlone) {
    const std::string code = GiveCode(save);
    std::string unissued = code;
    // Swapping the first character for another letter of the alphabet keeps the code well formed,
    // so it passes the format check and is refused by the lookup with 404 and not 400.
    unissued[0] = unissued[0] == 'A' ? 'B' : 'A';
    json big = json::object();
    // 40 values of 2000 characters make 80000, past the size limit with few keys. The 1001 keys
    // below are the opposite, a small save with too many entries, so each case meets only its own
    // limit.
    for (int i = 0; i < 40; ++i) big["key" + std::to_string(i)] = std::string(2000, 'x');
    json tooMany = json::object();
    for (int i = 0; i < 1001; ++i) tooMany["k" + std::to_string(i)] = "v";

    struct Case {
        const char* what;
        std::string path;
        json body;
        std::string ticket;
        int status;
        const char* code;
    };
    // A save that is not an object is a wrong_type, while an object with a bad entry is an
    // invalid_save. The extra field case sends the valid code, so the body must be refused before
    // the code is redeemed.
    const std::vector<Case> cases = {
        {"a value that is not text", kGiveSavePath, {{"save", {{"HighScore", 5}}}}, giver.ticket, 400, "invalid_save"},
        {"an empty key", kGiveSavePath, {{"save", {{"", "v"}}}}, giver.ticket, 400, "invalid_save"},
        {"too many keys", kGiveSavePath, {{"save", tooMany}}, giver.ticket, 400, "invalid_save"},
        {"a save that is a list", kGiveSavePath, {{"save", json::array({"a"})}}, giver.ticket, 400, "wrong_type"},
        {"a save past the size limit", kGiveSavePath, {{"save", big}}, giver.ticket, 413, "save_too_large"},
        {"giving without a session", kGiveSavePath, {{"save", save}}, "", 401, "missing_ticket"},
        {"a path for a code", kReceiveSavePath, {{"code", "../../savedata.json"}}, taker.ticket, 400, "invalid_transfer_code"},
        {"a code too short", kReceiveSavePath, {{"code", code.substr(0, 9)}}, taker.ticket, 400, "invalid_transfer_code"},
        {"a code with a look-alike", kReceiveSavePath, {{"code", "O" + code.substr(1)}}, taker.ticket, 400, "invalid_transfer_code"},
        {"a code that is a number", kReceiveSavePath, {{"code", 12345}}, taker.ticket, 400, "wrong_type"},
        {"an extra field", kReceiveSavePath, {{"code", code}, {"playerId", giver.playerId}}, taker.ticket, 400, "unknown_field"},
        {"a code never issued", kReceiveSavePath, {{"code", unissued}}, taker.ticket, 404, "wrong_transfer_code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpResponse r = f.Post(c.path, c.body, c.ticket);
        EXPECT_EQ(r.status, c.status) << r.body;
        EXPECT_EQ(ServiceFixture::Code(r), c.code);
    }
    // After twelve refusals the first code still delivers the first save: the refused gives did
    // not replace it and the refused entries did not use it up.
    const HttpResponse r = Receive(code, taker);
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(json::parse(r.body)["save"], save);
}

TEST_P(SaveTransferTest, TwoDevicesEnteringTheCodeAtOnceGetItOnceBetweenThem) {
    constexpr int kDevices = 8;
    // A race may not show in a single run, so it is repeated with a fresh code, which GiveCode
    // issues in place of the spent one.
    for (int round = 0; round < 3; ++round) {
        const std::string code = GiveCode(save);
        // The counters are atomic because all device threads add to them. Anything that is neither
        // the save nor the used answer, such as a server error under contention, lands in other
        // and fails the test.
        std::atomic<int> received{0}, used{0}, other{0};
        std::vector<std::thread> devices;
        for (int i = 0; i < kDevices; ++i)
            devices.emplace_back([&] {
                const HttpResponse r = Receive(code, taker);
                if (r.status == 200 && json::parse(r.body)["save"] == save) ++received;
                else if (ServiceFixture::Code(r) == "transfer_code_used") ++used;
                else ++other;
            });
        // The threads hold references to the code and the counters, so they must be joined before
        // the counters are read and before this round's variables go away.
        for (auto& d : devices) d.join();
        EXPECT_EQ(received.load(), 1);
        EXPECT_EQ(used.load(), kDevices - 1);
        EXPECT_EQ(other.load(), 0);
    }
}

TEST_P(SaveTransferTest, TheDatabaseHoldsNeitherTheCodeNorTheReadableSave) {
    if (GetParam() != Backend::Sqlite) GTEST_SKIP() << "the files are read on SQLite";
    const std::string code = GiveCode({{"Marker", "visible-marker-text"}});
    f.store.reset();  // closes the database, writing the log back into the file
    std::string bytes;
    for (const auto& entry : std::filesystem::directory_iterator(f.db.directory())) {
        std::ifstream in(entry.path(), std::ios::binary);
        bytes.append(std::istreambuf_iterator<char>(in), {});
    }
    // Without this hit the two checks below would prove nothing, as they would also pass if no
    // bytes had been read.
    EXPECT_NE(bytes.find(giver.playerId), std::string::npos);  // the files are read as they are
    EXPECT_EQ(bytes.find("visible-marker-text"), std::string::npos);
    EXPECT_EQ(bytes.find(code), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Backends, SaveTransferTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return std::string(BackendName(info.param)); });

// Guesses: every code entered takes one from the network's allowance, right or wrong.
TEST(SaveTransferGuesses, EnteringCodesCountsAgainstTheNetworksAllowance) {
    ServiceFixture f(Backend::Sqlite);
    ServiceConfig config = ServiceFixture::Quiet();
    // Ten a minute give back one guess every six seconds, and the burst lets five through at once.
    // The numbers below follow from these two.
    config.transferGuessesPerMinute = 10;
    config.transferGuessBurst = 5;
    ASSERT_TRUE(f.Start(config));
    const Account giver = f.Login("giver"), guesser = f.Login("guesser");
    const HttpResponse given = f.Post(kGiveSavePath, {{"save", {{"HighScore", "1"}}}}, giver.ticket);
    const std::string code = json::parse(given.body).at("code");
    // Builds the request by hand and passes it straight to the service, so that each guess can
    // come from an address of the test's choosing.
    auto enter = [&](const std::string& typed, const std::string& address) {
        HttpRequest r;
        r.method = "POST";
        r.path = kReceiveSavePath;
        r.remoteAddress = address;
        r.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + guesser.ticket}};
        r.body = json({{"titleId", "BOLUBO"}, {"code", typed}}).dump();
        return f.service->Handle(r);
    };
    // One digit repeated, chosen to differ from the code's first character, so it is well formed
    // but can never be the real code.
    const std::string wrong = std::string(kTransferCodeLength, code[0] == '2' ? '3' : '2');
    // The clock stands still, so these five empty the allowance. Rounds 0, 2 and 4 send a
    // malformed code and 1 and 3 a wrong one, which shows that malformed entries count as well.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ServiceFixture::Code(enter(i % 2 ? wrong : "bad", "10.0.0.1")),
                                          i % 2 ? "wrong_transfer_code" : "invalid_transfer_code");
    // Even the right code is turned away once the allowance is empty, and a neighbouring address
    // does not help, since the addresses of a network share one allowance.
    const HttpResponse refused = enter(code, "10.0.0.77");  // same /24
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(ServiceFixture::Code(refused), "too_many_guesses");
    // 60 seconds divided by 10 guesses is 6, the wait until the next guess is free.
    const bool saysWhen = std::any_of(refused.headers.begin(), refused.headers.end(),
                                      [](const auto& h) { return h.first == "Retry-After" && h.second == "6"; });
    EXPECT_TRUE(saysWhen);
    EXPECT_EQ(ServiceFixture::Code(enter(wrong, "10.0.9.1")), "wrong_transfer_code");  // another network
    // Exactly the promised wait gives back one guess, which is enough for the right code.
    f.clock.Advance(6);
    const HttpResponse later = enter(code, "10.0.0.1");
    EXPECT_EQ(later.status, 200) << later.body;  // the refused guesses changed nothing
}

TEST(TransferCode, CodesAreDrawnEvenlyAndTypedCodesAreNormalised) {
    // 3100 codes of 10 characters are 31000 draws over an alphabet of 31, which gives the 1000 for
    // each character. Chance alone spreads a count by about 31, so a fair draw stays far inside
    // the limits.
    std::array<int, kTransferCodeAlphabet.size()> seen{};
    for (int i = 0; i < 3100; ++i)
        for (char c : NewTransferCode()) ++seen[kTransferCodeAlphabet.find(c)];
    for (int count : seen) {  // 1000 expected each; far outside 800..1200 means a skewed draw
        EXPECT_GT(count, 800);
        EXPECT_LT(count, 1200);
    }
    struct Case {
        const char* typed;
        std::optional<std::string> code;
    };
    // A dash or a space is dropped and lower case is raised. Nine or eleven characters are
    // refused, as are 0 and I, which the alphabet leaves out, and a line break does not pass as a
    // separator.
    const Case cases[] = {
        {"ABCDE-FGHJK", "ABCDEFGHJK"}, {"abcde fghjk", "ABCDEFGHJK"}, {"ABCDEFGHJ", std::nullopt},
        {"ABCDEFGHJKM", std::nullopt}, {"ABCDEFGHJ0", std::nullopt}, {"ABCDEFGHJI", std::nullopt},
        {"ABCDE\nFGHJK", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalTransferCode(c.typed), c.code) << c.typed;
}

TEST(TransferCode, ASealedSaveOpensOnlyWithItsCodeAndUnchanged) {
    const std::string content = R"({"HighScore":"123456","UserName":"あいこ"})";
    const std::string sealed = SealWithCode("ABCDEFGHJK", content);
    EXPECT_EQ(sealed.find("HighScore"), std::string::npos);
    // Since sealing twice gives different texts, sealed saves cannot be compared with each other;
    // only opening them shows whether the content is the same.
    EXPECT_NE(SealWithCode("ABCDEFGHJK", content), sealed);  // a fresh nonce each time
    EXPECT_EQ(OpenWithCode("ABCDEFGHJK", sealed), content);
    // The codes differ in the last letter only. A wrong code has to give nothing at all, not
    // garbled content.
    EXPECT_EQ(OpenWithCode("ABCDEFGHJM", sealed), std::nullopt);
    std::string changed = sealed;
    // Picks a character that differs from the present one, so the text is changed whatever the
    // random nonce made of it.
    changed[30] = changed[30] == '0' ? '1' : '0';
    EXPECT_EQ(OpenWithCode("ABCDEFGHJK", changed), std::nullopt);
    // Text cut short or with its first two characters overwritten must also come back as nothing.
    EXPECT_EQ(OpenWithCode("ABCDEFGHJK", sealed.substr(0, 20)), std::nullopt);
    EXPECT_EQ(OpenWithCode("ABCDEFGHJK", "zz" + sealed.substr(2)), std::nullopt);
}

}  // namespace
}  // namespace bolubo::leaderboard::test
