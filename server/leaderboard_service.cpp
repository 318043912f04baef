/*
 * Answers the leaderboard's requests: it checks each one, finds the player behind its session
 * ticket, and reads or changes the store. TryAnswerAtOnce and Handle run the same Dispatch; the
 * first may use memory only, and where the store would be needed NeedsStore is thrown and the
 * caller goes on to Handle with the same Admission. Sessions and boards are kept in memory beside
 * the store, so handlers change the store first and those copies after it. Refusals are ordinary
 * return values, while store failures travel as StoreError and become a 503 in Handle.
 */
#include "leaderboard_service.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "board_page.h"
#include "service_call.h"
#include "secure_random.h"
#include "text_rules.h"

namespace bolubo::leaderboard {
namespace {

using nlohmann::json;

constexpr size_t kTicketBytes = 32;    // 256 random bits, sent as 64 hex digits
constexpr size_t kPlayerIdBytes = 8;   // 16 hex digits
// Expired sessions are looked for at most this often while no backlog is known.
constexpr int64_t kPurgeIntervalSeconds = 10 * 60;
// The most rows one purge deletes; a purge that reaches it is taken to have left more behind.
constexpr int kPurgeBatch = 1000;


// Board answers are the hottest path: written straight into one string, since the nodes of a
// JSON tree cost more than the rows. Plain text needs only quotes and backslashes escaped;
// anything else stored takes the general writer.
void AppendJsonString(std::string& out, const std::string& text) {
    if (WhyNotPlainText(text)) {  // not plain: the general writer
        out += Dump(json(text));
        return;
    }
    out.push_back('"');
    for (char c : text) {
        // A backslash goes in front of each of the two characters, so a name written a"b is stored
        // in the answer as a\"b.
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
}

enum class Kind { String, Boolean, Integer, Array, Object };

// Completes the sentence "... must be" in CheckShape's error.
const char* KindName(Kind k) {
    switch (k) {
        case Kind::String: return "a string";
        case Kind::Boolean: return "true or false";
        case Kind::Integer: return "an integer";
        case Kind::Array: return "an array";
        case Kind::Object: return "an object";
    }
    return "";
}

// A number written as an integer but too large for 64 bits: the parser would make it a float,
// which would read as a fraction (wrong type); it is kept as an infinite float instead, so it
// reads as an integer out of range.
class BodyParser : public nlohmann::detail::json_sax_dom_parser<json> {
public:
    using Base = nlohmann::detail::json_sax_dom_parser<json>;
    // The false turns exceptions off: a syntax error is recorded in the parser, and ParseBody has
    // to ask for it.
    explicit BodyParser(json& into) : Base(into, false) {}
    // Hides the base's method without being virtual; that works because sax_parse is a template
    // over the parser's type and is given a BodyParser.
    bool number_float(double value, const std::string& text) {
        // The token's own text tells the cases apart: 99999999999999999999 has no point or
        // exponent and becomes infinity with its sign kept, while 1e3 stays the float 1000 and is
        // later refused as the wrong type.
        const bool integral = text.find_first_of(".eE") == std::string::npos;
        return Base::number_float(integral ? std::copysign(HUGE_VAL, value) : value, text);
    }
};

json ParseBody(const std::string& body) {
    json result;
    BodyParser parser(result);
    // The final true asks for the whole input to be one value, so text after the closing brace is
    // an error. A discarded value marks failure because a body of null is valid JSON and must stay
    // distinct from it.
    if (!json::sax_parse(body, &parser, json::input_format_t::json, true) || parser.is_errored())
        return json(json::value_t::discarded);
    return result;
}

// JSON has no way to write infinity, so an infinite float stands for the case BodyParser marked.
bool IsHugeInteger(const json& v) { return v.is_number_float() && std::isinf(v.get<double>()); }

bool IsKind(const json& v, Kind k) {
    switch (k) {
        case Kind::String: return v.is_string();
        case Kind::Boolean: return v.is_boolean();
        // Lets the oversized integer pass the type check, so that IntegerWithin turns it down and
        // the client hears about the range, not the type.
        case Kind::Integer: return v.is_number_integer() || IsHugeInteger(v);
        case Kind::Array: return v.is_array();
        case Kind::Object: return v.is_object();
    }
    return false;
}

// Describes one member that a JSON object may have; unless marked optional it must be present.
struct Field {
    std::string_view name;
    Kind kind;
    bool optional = false;
};

// Every field of a request is required and no other is accepted, so a misspelt field is an
// error instead of a silently ignored one.
std::optional<HttpResponse> CheckShape(const json& object, const std::vector<Field>& fields, std::string_view what) {
    // Unknown names are looked for first, so a misspelt field is reported as unknown and not as
    // the missing one it was meant to be. The value passed in must already be an object. Once this
    // returns nothing, handlers may index the required fields directly, which on a const JSON
    // value is undefined for an absent key.
    for (const auto& item : object.items()) {
        const std::string& key = item.key();
        const bool known = std::any_of(fields.begin(), fields.end(), [&](const Field& f) { return f.name == key; });
        if (!known) return Error(400, "unknown_field", std::string(what) + " has an unknown field");
    }
    for (const Field& f : fields) {
        auto it = object.find(f.name);
        // An absent optional field is fine, but one that is present still has its type checked
        // below.
        if (it == object.end() && f.optional) continue;
        if (it == object.end()) return Error(400, "missing_field", std::string(what) + " needs \"" + std::string(f.name) + "\"");
        if (!IsKind(*it, f.kind))
            return Error(400, "wrong_type", "\"" + std::string(f.name) + "\" must be " + KindName(f.kind));
    }
    return std::nullopt;
}

std::optional<int64_t> IntegerWithin(const json& v, int64_t low, int64_t high) {
    // The parser stores integers without a minus sign as unsigned. The upper bound is compared in
    // unsigned form first, so a value above the signed range is rejected before the cast could
    // turn it negative. This needs high to be zero or more; both bounds are inclusive.
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(high) || static_cast<int64_t>(u) < low) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    // Infinite floats from BodyParser end here and count as out of range.
    if (!v.is_number_integer()) return std::nullopt;
    const auto i = v.get<int64_t>();
    if (i < low || i > high) return std::nullopt;
    return i;
}

bool IsJsonMediaType(std::string_view type) {
    constexpr std::string_view kJson = "application/json";
    if (type.size() < kJson.size()) return false;
    for (size_t i = 0; i < kJson.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(type[i])) != kJson[i]) return false;
    const std::string_view rest = type.substr(kJson.size());
    // The type must end where the name ends: "application/json; charset=utf-8" passes and
    // "application/jsonp" does not.
    return rest.empty() || rest.front() == ';' || rest.front() == ' ';
}

// "Bearer <64 lower-case hex digits>", or nothing.
std::optional<std::string> BearerTicket(std::string_view header) {
    constexpr std::string_view kScheme = "bearer ";
    // The length must match exactly, 7 + 64 = 71 characters, which also keeps the indexing below
    // in range.
    if (header.size() != kScheme.size() + 2 * kTicketBytes) return std::nullopt;
    for (size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(header[i])) != kScheme[i]) return std::nullopt;
    const std::string_view ticket = header.substr(kScheme.size());
    // Capital digits are refused rather than converted: the session is found by a digest of the
    // ticket's text, which would differ.
    const bool hex = std::all_of(ticket.begin(), ticket.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
    if (!hex) return std::nullopt;
    return std::string(ticket);
}

// HTTP requires a 401 answer to name the scheme to use, so ticket refusals are built here and not
// with Error alone.
HttpResponse Unauthorized(std::string_view code, std::string_view message) {
    HttpResponse r = Error(401, code, message);
    r.headers.emplace_back("WWW-Authenticate", "Bearer");
    return r;
}

// Handed to the store's Login as a function, so the store can ask for an id when it needs one.
std::string NewPlayerId() {
    std::string id = RandomHex(kPlayerIdBytes);
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return id;
}

}  // namespace

namespace {
// Thrown by an attempt to answer at once where the database would be needed.
struct NeedsStore {};
}  // namespace

// The later members read config_ and not the parameter, which has been moved from by then. The
// allowance for transfer guesses is given per minute and the limiter counts per second; dividing
// by 60.0 keeps fractions, so 6 a minute becomes 0.1.
Service::Service(Store& store, ServiceConfig config, const Clock& clock)
    : store_(store),
      config_(std::move(config)),
      clock_(clock),
      failures_(config_.logError, clock),
      limiter_(clock, RateLimitOptions{config_.rateLimitPerSecond, config_.rateLimitBurst, config_.rateLimitNetworks,
                                       config_.rateLimitIpv4PrefixBits, config_.rateLimitIpv6PrefixBits}),
      boards_(clock, config_.statistics, config_.boardCacheSeconds, kMaxResultsPerFetch),
      transferGuesses_(clock, RateLimitOptions{config_.transferGuessesPerMinute / 60.0, config_.transferGuessBurst,
                                               config_.rateLimitNetworks, config_.rateLimitIpv4PrefixBits,
                                               config_.rateLimitIpv6PrefixBits}) {}

// For callers that made no attempt from memory: a fresh admission means the request is still to be
// counted.
HttpResponse Service::Handle(const HttpRequest& request) {
    Admission admission;
    return Handle(request, admission);
}

// An empty result is not a refusal: it means the request must go through Handle, with this same
// admission. Refusals that need no store, such as a malformed body, are returned from here as
// answers.
std::optional<HttpResponse> Service::TryAnswerAtOnce(const HttpRequest& request, Admission& admission) {
    try {
        return Dispatch(request, admission, true);
    } catch (const NeedsStore&) {
        return std::nullopt;
    } catch (...) {
        return std::nullopt;  // the full path reports it
    }
}

HttpResponse Service::Handle(const HttpRequest& request, Admission& admission) {
    try {
        HttpResponse answer = Dispatch(request, admission, false);
        // Done here and not in TryAnswerAtOnce because it uses the store, which must not hold up
        // the caller of that method.
        PurgeSessionsNowAndThen(clock_.WallSeconds());
        return answer;
    } catch (const StoreError& e) {
        // The store's own message goes to the log, while the client is told only that storage is
        // unavailable.
        failures_.Note("storage failed", std::string("storage failed: ") + e.what());
        return Error(503, "storage_unavailable", "the leaderboard storage is unavailable; try again later");
    } catch (const std::exception& e) {
        failures_.Note("request failed", std::string("request failed: ") + e.what());
        return Error(500, "internal", "the request could not be handled");
    } catch (...) {
        failures_.Note("request failed", "request failed");
        return Error(500, "internal", "the request could not be handled");
    }
}

void Service::FlushLogs(bool final) { failures_.Flush(final); }

// Every operation: its path, whether it needs a ticket, its body's fields, whether it can ever be
// answered from memory alone, and its handler.
HttpResponse Service::Dispatch(const HttpRequest& request, Admission& admission, bool atOnce) {
    // One operation as data. Dispatch does the checks they have in common, so a handler starts
    // with a body of the right shape and, where a ticket is needed, with the player's id.
    struct Route {
        std::string_view path;
        bool needsTicket;
        std::vector<Field> fields;
        bool fromMemory;
        HttpResponse (Service::*handler)(const Call&);
    };
    static const std::vector<Route> kRoutes = {
        {"/v1/login", false,
         {{"titleId", Kind::String}, {"customId", Kind::String}, {"createAccount", Kind::Boolean}}, false,
         &Service::Login},
        {"/v1/display-name", true, {{"titleId", Kind::String}, {"displayName", Kind::String}}, false,
         &Service::DisplayName},
        {"/v1/statistics", true,
         {{"titleId", Kind::String}, {"statistics", Kind::Array}, {"replay", Kind::String, true}}, false,
         &Service::UpdateStatistics},
        {"/v1/leaderboard", true,
         {{"titleId", Kind::String}, {"statistic", Kind::String}, {"start", Kind::Integer}, {"maxResults", Kind::Integer}},
         true, &Service::FetchLeaderboard},
        {kGiveSavePath, true, {{"titleId", Kind::String}, {"save", Kind::Object}}, false, &Service::GiveSave},
        {kReceiveSavePath, false, {{"titleId", Kind::String}, {"code", Kind::String}}, false, &Service::ReceiveSave},
        {kPurchasesPath, true, {{"titleId", Kind::String}, {"transactionId", Kind::String}, {"productId", Kind::String}},
         false, &Service::RecordPurchase},
    };

    // Handled before the table because the page is fetched with GET and has no body or ticket,
    // while the routes below take POST.
    if (request.path == "/board") return BoardPage(request, admission, atOnce);
    const auto route = std::find_if(kRoutes.begin(), kRoutes.end(), [&](const Route& r) { return r.path == request.path; });
    if (route == kRoutes.end()) return Error(404, "not_found", "no such operation");
    if (request.method != "POST") {
        HttpResponse r = Error(405, "method_not_allowed", "use POST");
        r.headers.emplace_back("Allow", "POST");
        return r;
    }
    int retryAfter = 1;
    // Marks the request as counted and tells whether it already was. A request tried from memory
    // and then passed to Handle comes by here twice but uses up one unit of its client's
    // allowance.
    const bool counted = std::exchange(admission.counted, true);
    if (!counted && !limiter_.Allow(request.remoteAddress, &retryAfter)) {
        HttpResponse r = Error(429, "rate_limited", "too many requests; slow down");
        r.headers.emplace_back("Retry-After", std::to_string(retryAfter));
        return r;
    }
    // Statistics may carry a replay and so get the larger limit; taking the maximum keeps a small
    // replay setting from lowering the ordinary one.
    const size_t bodyLimit = route->path == "/v1/statistics" ? std::max(config_.maxBodyBytes, config_.maxReplayBodyBytes)
                                                              : config_.maxBodyBytes;
    // Kept apart from the other limits so that the client receives an error code of its own for a
    // save that is too big.
    if (route->path == kGiveSavePath) {
        if (request.body.size() > std::max(config_.maxBodyBytes, config_.maxTransferBodyBytes))
            return Error(413, "save_too_large", "the save is too large to move");
    } else if (request.body.size() > bodyLimit) {
        return Error(413, "body_too_large", "the request body is too large");
    }
    if (!IsJsonMediaType(request.Header("Content-Type")))
        return Error(415, "unsupported_media_type", "send the body as application/json");

    const json body = ParseBody(request.body);
    if (body.is_discarded()) return Error(400, "malformed_json", "the body is not valid JSON");
    if (!body.is_object()) return Error(400, "wrong_type", "the body must be a JSON object");
    // Has to come before any field is read: the titleId comparison below relies on the field being
    // there and being a string.
    if (auto bad = CheckShape(body, route->fields, "the request")) return *bad;
    if (body["titleId"].get_ref<const std::string&>() != config_.titleId)
        return Error(403, "wrong_title", "this service does not serve that title");

    // The player's id starts empty and stays so for routes that need no ticket.
    Call call{body, {}, atOnce, request};
    if (route->needsTicket) {
        const std::string_view header = request.Header("Authorization");
        if (header.empty()) return Unauthorized("missing_ticket", "log in first and send the session ticket");
        const std::optional<std::string> ticket = BearerTicket(header);
        if (!ticket) return Unauthorized("invalid_ticket", "the session ticket is not valid");
        // Sessions are kept under the ticket's digest, both in memory and in the store, so the
        // ticket itself is not needed for the lookup.
        const std::string hash = Sha256Hex(*ticket);
        std::optional<SessionRecord> session = sessions_.Find(hash);
        if (!session) {
            // Not in memory does not mean invalid, so the attempt from memory gives up instead of
            // refusing.
            if (atOnce) throw NeedsStore{};
            session = store_.FindSession(hash);
            if (!session) return Unauthorized("invalid_ticket", "the session ticket is not valid");
            sessions_.Remember(hash, *session);
        }
        // Applies to remembered and stored sessions alike, so a cached one does not outlive its
        // time. A session that expires at second 1000 is already refused at 1000.
        if (clock_.WallSeconds() >= session->expiresAt)
            return Unauthorized("expired_ticket", "the session has expired; log in again");
        call.playerId = session->playerId;
    }
    // Placed after the checks, so a bad body, or an expired ticket still in memory, is refused
    // without a trip to a worker.
    if (atOnce && !route->fromMemory) throw NeedsStore{};
    return (this->*(route->handler))(call);
}

HttpResponse Service::Login(const Call& call) {
    const auto& customId = call.body["customId"].get_ref<const std::string&>();
    if (auto problem = CheckCustomId(customId)) return Error(400, "invalid_custom_id", *problem);
    const bool create = call.body["createAccount"].get<bool>();

    // Only the ticket's digest is stored: a copy of the database cannot be used to log in.
    const int64_t now = clock_.WallSeconds();
    const std::string ticket = RandomHex(kTicketBytes);
    const SessionGrant grant{Sha256Hex(ticket), now + config_.ticketLifetimeSeconds};
    // The custom id reaches the store as a digest too. No player comes back when the id is unknown
    // and the client did not ask for an account.
    const std::optional<PlayerLogin> player = store_.Login(Sha256Hex(customId), create, NewPlayerId, now, grant);
    if (!player) return Error(404, "account_not_found", "no account has that custom id");
    // Remembered only after the store has accepted the grant; the player's next request then finds
    // the session in memory.
    sessions_.Remember(grant.ticketHash, {player->playerId, grant.expiresAt});

    // The one moment the ticket itself leaves the service; only its digest is kept, so a client
    // that loses it has to log in again.
    return Reply({{"playerId", player->playerId},
                  {"newlyCreated", player->created},
                  {"sessionTicket", ticket},
                  {"expiresInSeconds", config_.ticketLifetimeSeconds}});
}

HttpResponse Service::DisplayName(const Call& call) {
    // The check returns the name to use; that one, not the text as sent, is stored, shown on the
    // boards and answered.
    const DisplayNameCheck check = CheckDisplayName(call.body["displayName"].get_ref<const std::string&>());
    if (check.problem) return Error(400, "invalid_display_name", *check.problem);
    // The skeleton goes along with the name so the store can turn down one that looks like another
    // player's.
    if (!store_.SetDisplayName(call.playerId, check.name, NameSkeleton(check.name)))
        return Error(400, "invalid_display_name", "another player's display name looks the same");
    // Follows the store's consent, so cached boards never show a name that was refused.
    boards_.Rename(call.playerId, check.name);
    return Reply({{"displayName", check.name}});
}

// Checks the whole list before anything is stored, so one bad entry leaves the others unsaved as
// well. The values the store says it kept, matched to the updates by position, then go to the
// boards and into the answer.
HttpResponse Service::UpdateStatistics(const Call& call) {
    const json& list = call.body["statistics"];
    if (list.empty() || list.size() > kMaxStatisticsPerUpdate)
        return Error(400, "invalid_statistics", "send 1 to 8 statistics");
    std::vector<StatisticUpdate> updates;
    std::set<std::string> seen;
    for (const json& item : list) {
        if (!item.is_object()) return Error(400, "wrong_type", "each statistic must be an object");
        if (auto bad = CheckShape(item, {{"name", Kind::String}, {"value", Kind::Integer}}, "a statistic")) return *bad;
        const auto& name = item["name"].get_ref<const std::string&>();
        if (!IsKnownStatistic(name)) return Error(400, "unknown_statistic", "no such statistic");
        // insert reports false for a name already in the set; the same statistic twice would leave
        // it open which value is meant.
        if (!seen.insert(name).second) return Error(400, "duplicate_statistic", "a statistic is sent twice");
        const std::optional<int64_t> value = IntegerWithin(item["value"], 0, kMaxStatisticValue);
        if (!value) return Error(400, "value_out_of_range", "a statistic value must be 0 to 999999999");
        updates.push_back({name, *value});
    }
    std::vector<int64_t> kept;
    const auto replay = call.body.find("replay");
    if (replay != call.body.end()) {
        // A replay proves a single score, so it must come with exactly one update, and that for
        // the first configured statistic.
        if (updates.size() != 1 || updates[0].name != config_.statistics.front())
            return Error(400, "invalid_statistics", "a replay goes with the one score it reached");
        // The verifier is optional; calling an empty std::function would throw and end as a 500.
        if (!config_.verifyReplay) return Error(400, "replay_not_accepted", "this service does not check replays");
        // The verifier is given the claimed value together with the replay, and a refusal brings
        // its own status, code and possibly a waiting time.
        const ReplayVerdict verdict = config_.verifyReplay(replay->get_ref<const std::string&>(), updates[0].value);
        if (!verdict.accepted) {
            HttpResponse r = Error(verdict.status, verdict.code, verdict.message);
            if (verdict.retryAfterSeconds > 0) r.headers.emplace_back("Retry-After", std::to_string(verdict.retryAfterSeconds));
            return r;
        }
        // The replay's digest is stored with the update. An empty result means that digest was
        // already there, so one replay cannot be counted twice.
        std::optional<std::vector<int64_t>> verified = store_.UpdateVerifiedStatistics(call.playerId, updates, verdict.digest);
        if (!verified) return Error(409, "replay_already_used", "this replay has been sent before");
        kept = std::move(*verified);
    } else {
        if (!config_.acceptUnverified)
            return Error(400, "replay_required", "send the replay of the round that reached the score");
        kept = store_.UpdateStatistics(call.playerId, updates);
    }
    // Never an answer for a value the store did not say it kept.
    if (kept.size() != updates.size()) {
        // The store may have changed even though its answer cannot be used, so the cached boards
        // for these names are dropped before the error goes up to Handle and becomes a 503.
        for (const StatisticUpdate& u : updates) boards_.Invalidate(u.name);
        throw StoreError("the store answered " + std::to_string(kept.size()) + " kept values for " +
                         std::to_string(updates.size()));
    }
    // Uses the kept value and not the one sent: if a client sends 500 and the store answers 800,
    // both the board and the reply show 800.
    for (size_t i = 0; i < updates.size(); ++i) boards_.Raise(store_, updates[i].name, call.playerId, kept[i]);
    json answer = json::array();
    for (size_t i = 0; i < updates.size(); ++i) answer.push_back({{"name", updates[i].name}, {"value", kept[i]}});
    return Reply({{"statistics", answer}});
}

// The public page: the board's top 100 as HTML, from the same cached copy as the fetches.
HttpResponse Service::BoardPage(const HttpRequest& request, Admission& admission, bool atOnce) {
    if (request.method != "GET" && request.method != "HEAD") {
        HttpResponse r = Error(405, "method_not_allowed", "use GET");
        r.headers.emplace_back("Allow", "GET, HEAD");
        return r;
    }
    int retryAfter = 1;
    // When the request was counted before, the left side is false and the limiter is not asked
    // again.
    if (!std::exchange(admission.counted, true) && !limiter_.Allow(request.remoteAddress, &retryAfter)) {
        HttpResponse r = Error(429, "rate_limited", "too many requests; slow down");
        r.headers.emplace_back("Retry-After", std::to_string(retryAfter));
        return r;
    }
    const std::string& statistic = config_.statistics.front();
    // The starting position is ignored because the page always begins at the top of the board.
    auto render = [](const std::vector<BoardRow>& rows, int64_t) { return RenderBoardPage(rows); };
    std::optional<std::string> page = boards_.CachedPage(statistic, render);
    if (!page) {
        if (atOnce) throw NeedsStore{};
        // Reads the rows through the board cache with the store behind it, using the same range as
        // the full fetch.
        page = RenderBoardPage(boards_.Fetch(store_, statistic, 0, kMaxResultsPerFetch));
    }
    // max-age takes whole seconds, so 0.5 is rounded up to 1 rather than down to no caching at
    // all.
    const int maxAge = static_cast<int>(std::ceil(config_.boardCacheSeconds));
    HttpResponse r{200, request.method == "HEAD" ? std::string() : std::move(*page), {}, {}};
    // These replace the defaults the HTTP front end would otherwise add, JSON and no-store. The
    // content policy lets the page use inline styles and nothing else, so a script added to the
    // page would not run.
    r.headers = {{"Content-Type", "text/html; charset=utf-8"},
                 {"Cache-Control", "public, max-age=" + std::to_string(maxAge)},
                 {"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"}};
    return r;
}

HttpResponse Service::FetchLeaderboard(const Call& call) {
    const auto& statistic = call.body["statistic"].get_ref<const std::string&>();
    if (!IsKnownStatistic(statistic)) return Error(400, "unknown_statistic", "no such statistic");
    // Positions count from 0, so a start of 0 is the top of the board.
    const std::optional<int64_t> start = IntegerWithin(call.body["start"], 0, kMaxStartPosition);
    if (!start) return Error(400, "invalid_start", "start must be 0 to 1000000");
    const std::optional<int64_t> count = IntegerWithin(call.body["maxResults"], 1, kMaxResultsPerFetch);
    if (!count) return Error(400, "invalid_max_results", "maxResults must be 1 to 100");

    // The same bytes a JSON tree would give: members in name order.
    auto render = [](const std::vector<BoardRow>& rows, int64_t from) {
        std::string body = "{\"entries\":[";
        // Only an estimate to avoid regrowing the string: 100 rows reserve 12 + 11200 + 2 = 11214
        // bytes, and longer rows still fit because the string grows.
        body.reserve(body.size() + rows.size() * 112 + 2);
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i > 0) body.push_back(',');
            body += "{\"displayName\":";
            AppendJsonString(body, rows[i].displayName);
            body += ",\"playerId\":";
            AppendJsonString(body, rows[i].playerId);
            // Positions continue from the requested start: with a start of 100, the third row is
            // at 102.
            body += ",\"position\":" + std::to_string(from + static_cast<int64_t>(i));
            body += ",\"value\":" + std::to_string(rows[i].value) + "}";
        }
        body += "]}";
        return body;
    };
    const int n = static_cast<int>(*count);
    // The same render function serves the cached and the fetched case, so the client cannot tell
    // the two apart.
    if (auto cached = boards_.CachedAnswer(statistic, *start, n, render)) return {200, std::move(*cached), {}, {}};
    if (call.atOnce) throw NeedsStore{};
    return {200, render(boards_.Fetch(store_, statistic, *start, n), *start), {}, {}};
}

// An exact, case-sensitive match against the configured names; this keeps names invented by
// clients away from the store and the board cache.
bool Service::IsKnownStatistic(const std::string& name) const {
    return std::find(config_.statistics.begin(), config_.statistics.end(), name) != config_.statistics.end();
}

// One bounded delete per request while expired sessions remain, each its own short transaction,
// so a backlog never makes one request (or one batch of writes) long.
void Service::PurgeSessionsNowAndThen(int64_t now) {
    int64_t last = lastPurge_.load();
    // Without a backlog, at least 600 seconds must have passed since the last purge began; with
    // one, the next request goes straight on.
    if (!purgeBacklog_.load() && now - last < kPurgeIntervalSeconds) return;
    // Whoever finds the flag already set leaves at once, so one purge runs at a time and other
    // requests do not wait for it.
    if (purging_.exchange(true)) return;
    try {
        // Set before the delete, so that with no backlog a failing store is tried again after the
        // interval and not by each request.
        lastPurge_ = now;
        // A full batch of 1000 suggests that more are left; 999 or fewer means the expired
        // sessions are gone and the interval applies again.
        purgeBacklog_ = store_.RemoveExpiredSessions(now, kPurgeBatch) >= kPurgeBatch;
    } catch (const StoreError& e) {
        // A storage failure here is noted and not passed on, since the client's answer has already
        // been made and should still go out.
        failures_.Note("session purge failed", std::string("removing expired sessions failed: ") + e.what());
    }
    purging_ = false;
}

}  // namespace bolubo::leaderboard
