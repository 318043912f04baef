/*
 * Runs a Service in the test's own process, with no network between them. Start() must succeed
 * before any helper is called, since it opens the store and builds the service on top of it. The
 * request helpers go through Post, which completes the JSON body, and then Raw, which builds the
 * HttpRequest and hands it to the service. Login returns the ticket that the later calls send as
 * their bearer token. Time comes from the public clock member, so a test moves it by hand.
 */
#pragma once
// A service over a scratch database, with helpers that speak its wire format.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "leaderboard_service.h"
#include "server/scratch_database.h"

namespace bolubo::leaderboard::test {

using nlohmann::json;

struct Account {
    std::string playerId;
    bool created = false;
    std::string ticket;
};

class ServiceFixture {
public:
    explicit ServiceFixture(Backend backend) : db(backend) {}

    // False when the backend is not available here (no PostgreSQL cluster).
    bool Start(ServiceConfig config = Quiet()) {
        if (!db.available()) return false;
        store = db.Open();
        service = std::make_unique<Service>(*store, std::move(config), clock);
        return true;
    }
    static ServiceConfig Quiet() {
        ServiceConfig config;
        // Tests send hundreds of requests from the one default address, which a rate limit would
        // answer with 429.
        config.rateLimitPerSecond = 0;
        config.acceptUnverified = true;  // most cases are about the board, not replays
        return config;
    }

    HttpResponse Raw(const std::string& path, std::string body, const std::string& ticket = {},
                     const std::string& address = "10.0.0.1", const std::string& method = "POST",
                     const std::string& contentType = "application/json") {
        HttpRequest r;
        r.method = method;
        r.path = path;
        r.body = std::move(body);
        r.remoteAddress = address;
        if (!contentType.empty()) r.headers.emplace_back("Content-Type", contentType);
        if (!ticket.empty()) r.headers.emplace_back("Authorization", "Bearer " + ticket);
        return service->Handle(r);
    }
    HttpResponse Post(const std::string& path, json body, const std::string& ticket = {}) {
        // Filled in only when absent, so a test can still send a wrong title on purpose.
        if (body.is_object() && !body.contains("titleId")) body["titleId"] = service->config().titleId;
        return Raw(path, body.dump(), ticket);
    }

    // Tests name accounts shortly; the id sent is long enough to be a custom id.
    static std::string CustomId(const std::string& name) { return "fixture-account:" + name; }
    Account Login(const std::string& name, bool create = true) {
        const HttpResponse r = Post("/v1/login", {{"customId", CustomId(name)}, {"createAccount", create}});
        EXPECT_EQ(r.status, 200) << r.body;
        const json j = json::parse(r.body);
        // EXPECT_EQ does not end the test, but at() throws on a reply without these fields, so a
        // refused login cannot hand back an empty account.
        return {j.at("playerId"), j.at("newlyCreated"), j.at("sessionTicket")};
    }
    HttpResponse SetName(const Account& a, const std::string& name) {
        return Post("/v1/display-name", {{"displayName", name}}, a.ticket);
    }
    HttpResponse Update(const Account& a, json value) {
        // The extra pair of braces makes a list of one object:
        // {"statistics":[{"name":"Score","value":5}]} for the value 5.
        return Post("/v1/statistics", {{"statistics", {{{"name", "Score"}, {"value", std::move(value)}}}}}, a.ticket);
    }
    json Board(const Account& asker, int start = 0, int maxResults = 100) {
        const HttpResponse r =
            Post("/v1/leaderboard", {{"statistic", "Score"}, {"start", start}, {"maxResults", maxResults}}, asker.ticket);
        EXPECT_EQ(r.status, 200) << r.body;
        return json::parse(r.body).at("entries");
    }
    static std::string Code(const HttpResponse& r) {
        // Parsing without exceptions lets a body that is not JSON come back as "(no error)", which
        // shows up readably in a failed comparison.
        const json j = json::parse(r.body, nullptr, false);
        if (j.is_discarded() || !j.contains("error")) return "(no error)";
        return j["error"].value("code", "(no code)");
    }

    // Members are destroyed from the last to the first: the service goes before the store it
    // refers to, and the store closes before db deletes the files or schema below it.
    ScratchDatabase db;
    ManualClock clock;
    std::unique_ptr<Store> store;
    std::unique_ptr<Service> service;
};

}  // namespace bolubo::leaderboard::test
