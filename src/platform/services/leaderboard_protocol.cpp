/*
 * Turns leaderboard requests into JSON POSTs and the answers into checked replies. Encode picks
 * the path and body fields by the request's kind and adds the session ticket where NeedsSession
 * asks for it. Decode sorts an answer by its status first: none, refused, or 2xx, and a 2xx body
 * goes to the decoder for the request's kind, which reads fields through Member, StringMember and
 * IntMember. When a decoder finds a wrong field, Decode replaces the half-filled reply with an
 * error. Nothing is kept between calls; the caller holds the ticket.
 */
#include "platform/services/leaderboard_protocol.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine::leaderboard_protocol {
namespace {

using nlohmann::json;
using Kind = LeaderboardRequest::Kind;

constexpr size_t kMaxReportMessage = 200;   // bytes of the service's message kept in a report
// A value over one of the limits from here down fails the whole answer; it is not shortened to
// fit.
constexpr size_t kMaxTicketLength = 512;
constexpr size_t kMaxIdLength = 128;
constexpr size_t kMaxNameLength = 256;      // bytes; the service allows 25 characters
constexpr size_t kMaxTransferCodeLength = 32;
constexpr size_t kMaxSaveEntries = 1000;

const char* PathOf(Kind kind) {
    switch (kind) {
        case Kind::Login: return "/v1/login";
        case Kind::DisplayName: return "/v1/display-name";
        case Kind::UpdateStatistics: return "/v1/statistics";
        case Kind::FetchLeaderboard: return "/v1/leaderboard";
        case Kind::GiveSave: return "/v1/save-transfer/give";
        case Kind::ReceiveSave: return "/v1/save-transfer/receive";
        case Kind::RecordPurchase: return "/v1/purchases";
    }
    // Reached only for a value that is none of the cases; the switch has no default, so compilers
    // can warn when a kind is added without a path.
    return "/";
}

const char* NameOf(Kind kind) {
    switch (kind) {
        case Kind::Login: return "login";
        case Kind::DisplayName: return "display name";
        case Kind::UpdateStatistics: return "statistics update";
        case Kind::FetchLeaderboard: return "leaderboard fetch";
        case Kind::GiveSave: return "save transfer";
        case Kind::ReceiveSave: return "save receipt";
        case Kind::RecordPurchase: return "purchase record";
    }
    return "request";
}

// The service's text goes into logs: printable only, bounded, cut on a character boundary.
std::string Printable(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (out.size() >= kMaxReportMessage) break;
        const auto u = static_cast<unsigned char>(c);
        // Line breaks and other control bytes become spaces, so the service's message cannot start
        // a line of its own in the log. Bytes of 0x80 and up pass through, which keeps UTF-8 text
        // readable.
        out.push_back(u < 0x20 || u == 0x7F ? ' ' : c);
    }
    while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
    if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
    return out;
}

// Accepts visible ASCII alone. No space or line break gets through, which matters for the ticket,
// as Encode places it in the Authorization header. Bytes from 0x80 fail whether char is signed
// (below 0x20) or unsigned (above 0x7F).
bool IsToken(const std::string& s, size_t maxLength) {
    return !s.empty() && s.size() <= maxLength &&
           std::all_of(s.begin(), s.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

// The pointer refers into object and is valid only while that lives. Null covers both a missing
// name and a value that is not an object, so callers can pass list items unchecked.
const json* Member(const json& object, const char* name) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> StringMember(const json& object, const char* name, size_t maxLength) {
    const json* v = Member(object, name);
    if (!v || !v->is_string()) return std::nullopt;
    const auto& s = v->get_ref<const std::string&>();
    if (s.size() > maxLength) return std::nullopt;
    return s;
}

// high must not be negative, and both bounds must fit an int for the casts to hold. A number with
// a decimal point is refused, even 3.0.
std::optional<int> IntMember(const json& object, const char* name, long long low, long long high) {
    const json* v = Member(object, name);
    if (!v || !v->is_number_integer()) return std::nullopt;
    // The parser stores non-negative integers as unsigned, so they are compared that way:
    // 18446744073709551615 read as signed would be -1 and pass a range that starts below zero. A
    // low of zero or less needs no test here.
    if (v->is_number_unsigned()) {
        const auto u = v->get<unsigned long long>();
        if (u > static_cast<unsigned long long>(high) || (low > 0 && u < static_cast<unsigned long long>(low)))
            return std::nullopt;
        return static_cast<int>(u);
    }
    const auto i = v->get<long long>();
    if (i < low || i > high) return std::nullopt;
    return static_cast<int>(i);
}

LeaderboardReply Failure(uint64_t id, int status, std::string code, std::string report) {
    LeaderboardReply reply;
    reply.id = id;
    reply.error = {status, std::move(code), std::move(report)};
    return reply;
}

LeaderboardReply BadAnswer(const LeaderboardRequest& request, int status, const std::string& what) {
    return Failure(request.id, status, "bad_response",
                   std::string("the leaderboard service sent a malformed ") + NameOf(request.kind) + " answer: " + what);
}

// Builds a report even when the body is not JSON: a bare 503 for a login gives the code "http_503"
// and "the login failed: HTTP 503". If the body has an error object with code "busy" and message
// "try later", the code is "busy" and the report ends in "HTTP 503 busy: try later".
LeaderboardReply ServiceRefusal(const LeaderboardRequest& request, const LeaderboardWireResponse& response) {
    const json body = json::parse(response.body, nullptr, false);
    const json* error = body.is_discarded() ? nullptr : Member(body, "error");
    std::string code = "http_" + std::to_string(response.status);
    std::string report = std::string("the ") + NameOf(request.kind) + " failed: HTTP " + std::to_string(response.status);
    if (error) {
        if (auto c = StringMember(*error, "code", 64); c && IsToken(*c, 64)) {
            code = *c;
            report += " " + code;
        }
        // The message may have any length here, because Printable bounds it; a limit would lose a
        // long message altogether.
        if (auto m = StringMember(*error, "message", std::numeric_limits<size_t>::max())) report += ": " + Printable(*m);
    }
    return Failure(request.id, response.status, std::move(code), std::move(report));
}

// The ticket is returned, not put in the reply, so it goes to the caller of Decode and stays out
// of what is delivered.
std::optional<std::string> DecodeLogin(const json& body, LeaderboardReply& reply) {
    const auto playerId = StringMember(body, "playerId", kMaxIdLength);
    const json* created = Member(body, "newlyCreated");
    const auto ticket = StringMember(body, "sessionTicket", kMaxTicketLength);
    if (!playerId || !IsToken(*playerId, kMaxIdLength) || !created || !created->is_boolean() || !ticket ||
        !IsToken(*ticket, kMaxTicketLength))
        return std::nullopt;
    reply.login = {*playerId, created->get<bool>()};
    return ticket;
}

bool DecodeDisplayName(const json& body, LeaderboardReply& reply) {
    auto name = StringMember(body, "displayName", kMaxNameLength);
    if (!name) return false;
    reply.displayName = std::move(*name);
    return true;
}

bool DecodeStatistics(const json& body, LeaderboardReply& reply) {
    const json* list = Member(body, "statistics");
    if (!list || !list->is_array() || list->size() > 64) return false;
    for (const json& item : *list) {
        auto name = StringMember(item, "name", kMaxNameLength);
        auto value = IntMember(item, "value", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        if (!name || !value) return false;
        reply.statistics.push_back({std::move(*name), *value});
    }
    return true;
}

bool DecodeEntries(const json& body, const LeaderboardRequest& request, LeaderboardReply& reply) {
    const json* list = Member(body, "entries");
    // The service may return fewer entries than asked for but not more; a negative maxResults
    // counts as zero and leaves an empty list as the one valid answer.
    if (!list || !list->is_array() || list->size() > static_cast<size_t>(std::max(0, request.maxResults))) return false;
    // Starts below the first valid position, 0. Positions must rise but may skip: 4, 5, 7 pass,
    // while 4, 4 fails.
    int previous = -1;
    for (const json& item : *list) {
        auto name = StringMember(item, "displayName", kMaxNameLength);
        // The upper bound leaves room to add one to a position without overflow.
        auto position = IntMember(item, "position", 0, std::numeric_limits<int>::max() - 1);
        auto value = IntMember(item, "value", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        auto playerId = StringMember(item, "playerId", kMaxIdLength);
        if (!name || !position || !value || !playerId) return false;
        if (*position <= previous) return false;  // the board's order is part of the answer
        previous = *position;
        reply.entries.push_back({std::move(*name), *position, *value, std::move(*playerId)});
    }
    return true;
}

bool DecodeTransferCode(const json& body, LeaderboardReply& reply) {
    const auto code = StringMember(body, "code", kMaxTransferCodeLength);
    const auto lifetime = IntMember(body, "expiresInSeconds", 1, 24 * 60 * 60);
    if (!code || !IsToken(*code, kMaxTransferCodeLength) || !lifetime) return false;
    reply.transfer = {*code, *lifetime};
    return true;
}

bool DecodeSave(const json& body, LeaderboardReply& reply) {
    const json* save = Member(body, "save");
    if (!save || !save->is_object() || save->size() > kMaxSaveEntries) return false;
    // A JSON object is held sorted by key here, so the entries come out in key order, not in the
    // order they were sent.
    for (const auto& item : save->items()) {
        if (!item.value().is_string()) return false;
        reply.save.emplace_back(item.key(), item.value().get<std::string>());
    }
    return true;
}

bool DecodePurchase(const json& body, const LeaderboardRequest& request, LeaderboardReply& reply) {
    const json* newly = Member(body, "newlyRecorded");
    // An absent or overlong transactionId compares unequal to the request's, so one test covers a
    // missing id and an answer meant for another purchase.
    if (!newly || !newly->is_boolean() || StringMember(body, "transactionId", kMaxIdLength) != request.transactionId)
        return false;
    reply.newlyRecorded = newly->get<bool>();
    return true;
}

}  // namespace

bool NeedsSession(Kind kind) { return kind != Kind::Login && kind != Kind::ReceiveSave; }

LeaderboardWireRequest Encode(const LeaderboardRequest& request, const std::string& titleId,
                              const std::string& basePath, const std::string& ticket) {
    json body = {{"titleId", titleId}};
    switch (request.kind) {
        case Kind::Login:
            body["customId"] = request.customId;
            body["createAccount"] = request.createAccount;
            break;
        case Kind::DisplayName:
            body["displayName"] = request.displayName;
            break;
        case Kind::UpdateStatistics: {
            // Starting from an explicit array makes an empty list go out as [] and not null;
            // json::object() does the same for an empty save.
            json list = json::array();
            for (const StatisticValue& s : request.statistics) list.push_back({{"name", s.name}, {"value", s.value}});
            body["statistics"] = std::move(list);
            if (!request.replay.empty()) body["replay"] = request.replay;
            break;
        }
        case Kind::FetchLeaderboard:
            body["statistic"] = request.statisticName;
            body["start"] = request.startPosition;
            body["maxResults"] = request.maxResults;
            break;
        case Kind::GiveSave: {
            json save = json::object();
            for (const auto& [key, value] : request.save) save[key] = value;
            body["save"] = std::move(save);
            break;
        }
        case Kind::ReceiveSave:
            body["code"] = request.transferCode;
            break;
        case Kind::RecordPurchase:
            body["transactionId"] = request.transactionId;
            body["productId"] = request.productId;
            break;
    }
    LeaderboardWireRequest wire;
    wire.method = "POST";
    wire.path = basePath + PathOf(request.kind);
    wire.headers.emplace_back("Content-Type", "application/json");
    wire.headers.emplace_back("Accept", "application/json");
    if (NeedsSession(request.kind)) wire.headers.emplace_back("Authorization", "Bearer " + ticket);
    // Text the game passes that is not UTF-8 is sent with replacement characters, not dropped.
    wire.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
    return wire;
}

Decoded Decode(const LeaderboardRequest& request, const LeaderboardWireResponse& response) {
    Decoded out;
    if (response.status == 0) {
        out.reply = Failure(request.id, 0, "no_answer",
                            std::string("the ") + NameOf(request.kind) + " got no answer: " +
                                (response.failure.empty() ? "unknown failure" : response.failure));
        return out;
    }
    if (response.status < 200 || response.status > 299) {
        out.reply = ServiceRefusal(request, response);
        return out;
    }
    const json body = json::parse(response.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        out.reply = BadAnswer(request, response.status, "not a JSON object");
        return out;
    }
    LeaderboardReply reply;
    reply.id = request.id;
    bool ok = false;
    switch (request.kind) {
        case Kind::Login:
            out.ticket = DecodeLogin(body, reply);
            ok = out.ticket.has_value();
            break;
        case Kind::DisplayName: ok = DecodeDisplayName(body, reply); break;
        case Kind::UpdateStatistics: ok = DecodeStatistics(body, reply); break;
        case Kind::FetchLeaderboard: ok = DecodeEntries(body, request, reply); break;
        case Kind::GiveSave: ok = DecodeTransferCode(body, reply); break;
        case Kind::ReceiveSave: ok = DecodeSave(body, reply); break;
        case Kind::RecordPurchase: ok = DecodePurchase(body, request, reply); break;
    }
    if (!ok) {
        out.ticket.reset();
        out.reply = BadAnswer(request, response.status, "missing or wrong fields");
        return out;
    }
    // Set last, after the fields have passed their checks, so a reply marked ok is complete.
    reply.ok = true;
    out.reply = std::move(reply);
    return out;
}

// Status 0 tells these errors apart from a refusal by the service, which carries its HTTP status.
LeaderboardReply ClientError(uint64_t id, std::string code, std::string report) {
    return Failure(id, 0, std::move(code), std::move(report));
}

}  // namespace engine::leaderboard_protocol
