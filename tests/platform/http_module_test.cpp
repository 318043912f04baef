// The leaderboard's HTTP stack is a module loaded at first use: this build finds it, and a game
// whose module is missing keeps running and answers every request with an error that says why.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/services/http_transport.h"

namespace {

TEST(HttpModule, TheBuiltModuleLoadsAndAMissingOneIsNamed) {
    const engine::HttpModule built = engine::LoadHttpModule(engine::HttpModulePaths());
    EXPECT_NE(built.make, nullptr) << built.failure;

    const engine::HttpModule missing = engine::LoadHttpModule({"/nonexistent/a/libbolubo_http.so", "/nonexistent/b/libbolubo_http.so"});
    EXPECT_EQ(missing.make, nullptr);
    EXPECT_NE(missing.failure.find("/nonexistent/a/libbolubo_http.so"), std::string::npos) << missing.failure;
    EXPECT_NE(missing.failure.find("/nonexistent/b/libbolubo_http.so"), std::string::npos) << missing.failure;

    // A library that is not the module: found, but without the entry point.
    const engine::HttpModule foreign = engine::LoadHttpModule({"libm.so.6"});
    EXPECT_EQ(foreign.make, nullptr);
    EXPECT_NE(foreign.failure.find(engine::kHttpModuleEntry), std::string::npos) << foreign.failure;
}

TEST(HttpModule, WithoutTheModuleEveryRequestFailsWithTheReason) {
    engine::LeaderboardSettings settings;
    settings.endpoint = "http://127.0.0.1:9";
    auto client = engine::MakeHttpLeaderboardFrom(settings, {"/nonexistent/libbolubo_http.so"});
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::optional<engine::LeaderboardError> error;
        bool loggedIn = false;
        client->Login("client-account:nobody", true, [&](const engine::LeaderboardLogin&) { loggedIn = true; },
                      [&](const engine::LeaderboardError& e) { error = e; });
        for (int i = 0; i < 300 && !error && !loggedIn; ++i) {
            client->Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(error) << "attempt " << attempt;
        EXPECT_FALSE(loggedIn);
        EXPECT_EQ(error->code, "no_answer");
        EXPECT_NE(error->report.find("network module is missing"), std::string::npos) << error->report;
        EXPECT_NE(error->report.find("/nonexistent/libbolubo_http.so"), std::string::npos) << error->report;
    }
}

}  // namespace
