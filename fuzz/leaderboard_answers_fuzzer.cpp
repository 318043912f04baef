// The game's reading of the leaderboard service's answers, for a server that sends anything.
// The first byte of an input picks the request the answer belongs to, the second the HTTP
// status (0: no answer came), the third how many entries a fetch asked for; the rest is the
// answer's body. Every answer ends as a checked result or a clean error: results keep the
// shapes and limits the game relies on, errors carry a printable report fit for the log, and a
// status outside 2xx is never taken for a success.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "platform/leaderboard.h"
#include "platform/services/leaderboard_protocol.h"

namespace {

namespace protocol = engine::leaderboard_protocol;
using Kind = engine::LeaderboardRequest::Kind;

[[noreturn]] void Fail(const char* what, const std::string& body) {
    std::fprintf(stderr, "leaderboard answers fuzzer: %s\nbody: %s\n", what, body.c_str());
    std::abort();
}

constexpr Kind kKinds[] = {Kind::Login, Kind::DisplayName, Kind::UpdateStatistics, Kind::FetchLeaderboard,
                           Kind::GiveSave, Kind::ReceiveSave, Kind::RecordPurchase};

int StatusOf(uint8_t b) {
    static constexpr int kCommon[] = {0, 200, 201, 204, 299, 300, 302, 400, 401, 403, 404, 413, 429, 500, 503};
    if (b < sizeof kCommon / sizeof *kCommon) return kCommon[b];
    return 100 + b * 2;  // 130 … 610, odd neighbours included by the mutator's choice of b
}

bool IsToken(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c <= 0x20 || c >= 0x7F) return false;
    return true;
}

bool IsPrintable(const std::string& s) {
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

void CheckSuccess(const engine::LeaderboardRequest& request, const protocol::Decoded& decoded, const std::string& body) {
    const engine::LeaderboardReply& reply = decoded.reply;
    switch (request.kind) {
        case Kind::Login:
            if (!decoded.ticket || !IsToken(*decoded.ticket)) Fail("a login without a usable ticket", body);
            if (!IsToken(reply.login.playerId)) Fail("a login without a usable player id", body);
            break;
        case Kind::DisplayName:
            break;
        case Kind::UpdateStatistics:
            if (reply.statistics.size() > 64) Fail("an unbounded statistics answer", body);
            break;
        case Kind::FetchLeaderboard: {
            if (reply.entries.size() > static_cast<size_t>(request.maxResults)) Fail("more entries than asked for", body);
            int previous = -1;
            for (const engine::LeaderboardEntry& e : reply.entries) {
                if (e.position <= previous) Fail("entries out of board order", body);
                // The screen shows position + 1.
                if (e.position < 0 || e.position == INT32_MAX) Fail("a position the screen cannot show", body);
                previous = e.position;
            }
            break;
        }
        case Kind::GiveSave:
            if (!IsToken(reply.transfer.code) || reply.transfer.expiresInSeconds <= 0) Fail("a code the player cannot type", body);
            break;
        case Kind::ReceiveSave:
            if (reply.save.size() > 1000) Fail("an unbounded save", body);
            break;
        case Kind::RecordPurchase:
            break;
    }
    if (request.kind != Kind::Login && decoded.ticket) Fail("a ticket taken from an answer that is not a login's", body);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    engine::LeaderboardRequest request;
    request.id = 42;
    request.kind = kKinds[data[0] % std::size(kKinds)];
    request.statisticName = "Score";
    request.maxResults = 1 + data[2] % 100;
    engine::LeaderboardWireResponse response;
    response.status = StatusOf(data[1]);
    // Without an answer the failure text is the client's own; with one, the body is the server's.
    if (response.status == 0) response.failure = "connection refused";
    else response.body.assign(reinterpret_cast<const char*>(data) + 3, size - 3);

    const protocol::Decoded decoded = protocol::Decode(request, response);
    const engine::LeaderboardReply& reply = decoded.reply;
    if (reply.id != request.id) Fail("the reply lost its request", response.body);
    if (reply.ok) {
        if (response.status < 200 || response.status > 299) Fail("a refusal taken for a success", response.body);
        CheckSuccess(request, decoded, response.body);
        return 0;
    }
    if (decoded.ticket) Fail("a failed answer left a ticket", response.body);
    if (reply.error.httpStatus != response.status) Fail("the error lost the status", response.body);
    if (!IsToken(reply.error.code)) Fail("an error code that is not a token", response.body);
    if (reply.error.report.empty() || !IsPrintable(reply.error.report))
        Fail("an error report unfit for the log", response.body);
    return 0;
}
