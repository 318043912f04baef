// The leaderboard service's request handler, called directly (no sockets) over a real SQLite
// store. An input is a few requests separated by a line "==", each written like an HTTP request:
//
//   POST /v1/statistics
//   Content-Type: application/json
//   Authorization: Bearer $TICKET
//   @wait: 30
//
//   {"titleId":"BOLUBO","statistics":[{"name":"Score","value":5}]}
//
// "$TICKET" in a header stands for the session ticket of the last login that succeeded (every
// input starts logged in); "@peer" sets the client address and "@wait" moves the clock by that
// many seconds first, so rate limits and ticket expiry are reached too. Whatever comes in, every
// answer is one JSON object with the agreed status and shape, nothing internal goes wrong, no
// answer but a login's shows a ticket, and a board comes in board order.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "clock.h"
#include "leaderboard_service.h"
#include "scratch_directory.h"
#include "store.h"

namespace {

namespace lb = bolubo::leaderboard;
using nlohmann::json;

constexpr std::string_view kSeparator = "\n==\n";
constexpr size_t kMaxRequests = 16;
constexpr const char kTicketToken[] = "$TICKET";

std::string lastLoggedError;  // what the service reported about its own failures

[[noreturn]] void Fail(const char* what, const lb::HttpResponse& response) {
    std::fprintf(stderr, "leaderboard service fuzzer: %s\nstatus %d body %s\nservice log: %s\n", what,
                 response.status, response.body.c_str(), lastLoggedError.c_str());
    std::abort();
}

struct Service {
    Service() : store(lb::OpenStore(fuzz::ScratchDirectory() + "/leaderboard.sqlite", 2)) {
        lb::ServiceConfig config;
        config.logError = [](const std::string& line) { lastLoggedError = line; };
        config.acceptUnverified = true;  // the updates of the corpus reach the store
        service = std::make_unique<lb::Service>(*store, config, clock);
    }
    lb::ManualClock clock;
    std::unique_ptr<lb::Store> store;
    std::unique_ptr<lb::Service> service;
};

std::string_view NextLine(std::string_view& text) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    return line;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

struct Parsed {
    lb::HttpRequest request;
    double waitSeconds = 0;
};

Parsed Parse(std::string_view text, const std::string& ticket) {
    Parsed out;
    out.request.remoteAddress = "192.0.2.1";
    const std::string_view start = NextLine(text);
    const size_t space = start.find(' ');
    out.request.method = std::string(start.substr(0, space));
    out.request.path = space == std::string_view::npos ? "" : std::string(Trim(start.substr(space + 1)));
    for (std::string_view line = NextLine(text); !Trim(line).empty(); line = NextLine(text)) {
        const size_t colon = line.find(':');
        const std::string name(Trim(line.substr(0, colon)));
        std::string value(colon == std::string_view::npos ? std::string_view() : Trim(line.substr(colon + 1)));
        if (name == "@peer") {
            out.request.remoteAddress = value;
        } else if (name == "@wait") {
            out.waitSeconds = std::strtod(value.c_str(), nullptr);
            if (!(out.waitSeconds >= 0 && out.waitSeconds <= 1e7)) out.waitSeconds = 0;
        } else {
            if (const size_t at = value.find(kTicketToken); at != std::string::npos)
                value.replace(at, sizeof kTicketToken - 1, ticket);
            out.request.headers.emplace_back(name, std::move(value));
        }
        if (text.empty()) break;
    }
    out.request.body = std::string(text);
    return out;
}

std::string_view HeaderOf(const lb::HttpResponse& response, std::string_view name) {
    for (const auto& [key, value] : response.headers)
        if (key == name) return value;
    return {};
}

// The answer's shape, whatever the request was.
void CheckAnswer(const lb::HttpRequest& request, const lb::HttpResponse& response, const std::string& ticket) {
    static const std::set<int> kStatuses = {200, 400, 401, 403, 404, 405, 413, 415, 429};
    if (!kStatuses.count(response.status)) Fail("an unexpected status (the handler failed inside?)", response);
    const json body = json::parse(response.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) Fail("the answer is not a JSON object", response);
    if (response.status != 200) {
        const auto error = body.find("error");
        if (body.size() != 1 || error == body.end() || !error->is_object())
            Fail("an error without its error object", response);
        const auto code = error->find("code");
        const auto message = error->find("message");
        if (code == error->end() || !code->is_string() || code->get_ref<const std::string&>().empty() ||
            message == error->end() || !message->is_string())
            Fail("an error without code or message", response);
    } else if (body.contains("error")) {
        Fail("a success that carries an error", response);
    }
    if (response.status == 401 && HeaderOf(response, "WWW-Authenticate") != "Bearer")
        Fail("401 without WWW-Authenticate", response);
    // A 405 names the methods the path takes (POST for the API, GET and HEAD for the page), never the one refused.
    if (response.status == 405) {
        const std::string allow = ", " + std::string(HeaderOf(response, "Allow")) + ",";
        if (allow == ", ," || allow.find(", " + request.method + ",") != std::string::npos)
            Fail("405 without a fitting Allow", response);
    }
    if (response.status == 429 && HeaderOf(response, "Retry-After").empty()) Fail("429 without Retry-After", response);
    if (request.path != "/v1/login" && !ticket.empty() && response.body.find(ticket) != std::string::npos)
        Fail("an answer shows the session ticket", response);

    if (response.status == 200 && request.path == "/v1/leaderboard") {
        const json asked = json::parse(request.body);
        const int64_t start = asked["start"].get<int64_t>();
        const auto& entries = body.at("entries");
        if (entries.size() > static_cast<size_t>(asked["maxResults"].get<int64_t>()))
            Fail("more entries than asked for", response);
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].at("position").get<int64_t>() != start + static_cast<int64_t>(i))
                Fail("positions out of order", response);
            if (i > 0 && entries[i].at("value").get<int64_t>() > entries[i - 1].at("value").get<int64_t>())
                Fail("a higher value below a lower one", response);
        }
    }
}

// Every input starts from a fresh login, so its requests reach past the ticket check.
std::string LogIn(Service& s) {
    lb::HttpRequest login;
    login.method = "POST";
    login.path = "/v1/login";
    login.remoteAddress = "198.51.100.7";
    login.headers.emplace_back("Content-Type", "application/json");
    login.body = R"({"titleId":"BOLUBO","customId":"fuzz-player-0123456789","createAccount":true})";
    const lb::HttpResponse r = s.service->Handle(login);
    if (r.status != 200) Fail("the harness cannot log in", r);
    return json::parse(r.body).at("sessionTicket").get<std::string>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Service s;
    static const bool trace = std::getenv("BOLUBO_FUZZ_TRACE") != nullptr;  // to see what a seed does
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    s.clock.Advance(0.1);  // refills the harness's own rate-limit bucket
    std::string ticket = LogIn(s);
    size_t from = 0;
    for (size_t n = 0; n < kMaxRequests && from <= input.size(); ++n) {
        size_t end = input.find(kSeparator, from);
        if (end == std::string_view::npos) end = input.size();
        Parsed parsed = Parse(input.substr(from, end - from), ticket);
        from = end + kSeparator.size();
        if (parsed.waitSeconds > 0) s.clock.Advance(parsed.waitSeconds);
        const lb::HttpResponse response = s.service->Handle(parsed.request);
        if (trace)
            std::fprintf(stderr, "%s %s -> %d %s\n", parsed.request.method.c_str(), parsed.request.path.c_str(),
                         response.status, response.body.c_str());
        CheckAnswer(parsed.request, response, ticket);
        if (parsed.request.path == "/v1/login" && response.status == 200)
            ticket = json::parse(response.body).at("sessionTicket").get<std::string>();
    }
    return 0;
}
