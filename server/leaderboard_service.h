#pragma once
// The leaderboard service's request handler: routes, validates and answers one HTTP request.
// It knows nothing of sockets, so the HTTP server, tests and fuzzers all call Handle().
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board_cache.h"
#include "clock.h"
#include "http_message.h"
#include "rate_limiter.h"
#include "replay_verdict.h"
#include "session_cache.h"
#include "store.h"
#include "throttled_log.h"

namespace bolubo::leaderboard {

inline constexpr int64_t kMaxStatisticValue = 999'999'999;
inline constexpr int kMaxResultsPerFetch = 100;
inline constexpr int64_t kMaxStartPosition = 1'000'000;
inline constexpr size_t kMaxStatisticsPerUpdate = 8;
inline constexpr const char* kGiveSavePath = "/v1/save-transfer/give";
inline constexpr const char* kReceiveSavePath = "/v1/save-transfer/receive";
inline constexpr const char* kPurchasesPath = "/v1/purchases";

struct ServiceConfig {
    std::string titleId = "BOLUBO";
    std::vector<std::string> statistics{"Score"};  // the statistics players may update and fetch
    int64_t ticketLifetimeSeconds = 24 * 60 * 60;
    double rateLimitPerSecond = 20;  // per client address; 0 turns the limit off
    double rateLimitBurst = 40;
    int rateLimitIpv4PrefixBits = 24;  // addresses of one network share a bucket
    int rateLimitIpv6PrefixBits = 56;
    size_t rateLimitNetworks = 100'000;  // buckets kept; the one used longest ago goes first
    size_t maxBodyBytes = 4096;
    double boardCacheSeconds = 1.0;  // 0: every fetch reads the database
    // A statistics update carries the replay of the round that reached it, and this plays it
    // again (replay_verifier.h). Without a verifier every upload with a replay is refused.
    std::function<ReplayVerdict(const std::string& replay, int64_t claimedScore)> verifyReplay;
    // A private board may take scores without a replay; then any number typed in is ranked.
    bool acceptUnverified = false;
    size_t maxReplayBodyBytes = 4u << 20;  // a statistics update with its replay
    // Moving a save to another device (save_transfer_routes.cpp).
    int64_t transferCodeLifetimeSeconds = 10 * 60;
    size_t maxTransferBodyBytes = 64 * 1024;
    double transferGuessesPerMinute = 10;  // per client network, for codes entered; 0: no limit
    double transferGuessBurst = 5;
    // The products whose test purchases are recorded.
    std::vector<std::string> products{"bolubo.blocks.small", "bolubo.blocks.medium", "bolubo.blocks.large"};
    // Where failures of the service itself are reported. Never receives tickets or custom ids.
    std::function<void(const std::string&)> logError;
};

class Service {
public:
    Service(Store& store, ServiceConfig config, const Clock& clock);

    // Thread-safe; never throws. Storage failures answer 503, anything unexpected 500.
    HttpResponse Handle(const HttpRequest& request);

    // The rate limit counts a request once, however many tries it takes to answer it.
    struct Admission {
        bool counted = false;
    };
    // The answer when it needs no database (a cached board for a cached session, or a refusal
    // made before storage), so the event loop can give it without handing the request on;
    // nothing otherwise, and then Handle(request, admission) answers it.
    std::optional<HttpResponse> TryAnswerAtOnce(const HttpRequest& request, Admission& admission);
    HttpResponse Handle(const HttpRequest& request, Admission& admission);

    const ServiceConfig& config() const { return config_; }
    // Writes the counts of failures that were not written one by one; called now and then.
    void FlushLogs(bool final = false);

private:
    struct Call;
    HttpResponse Dispatch(const HttpRequest& request, Admission& admission, bool atOnce);
    HttpResponse Login(const Call& call);
    HttpResponse DisplayName(const Call& call);
    HttpResponse UpdateStatistics(const Call& call);
    HttpResponse FetchLeaderboard(const Call& call);
    HttpResponse BoardPage(const HttpRequest& request, Admission& admission, bool atOnce);
    HttpResponse GiveSave(const Call& call);
    HttpResponse ReceiveSave(const Call& call);
    HttpResponse RecordPurchase(const Call& call);
    void PurgeTransfersNowAndThen(int64_t now);
    bool IsKnownStatistic(const std::string& name) const;
    void PurgeSessionsNowAndThen(int64_t now);

    Store& store_;
    const ServiceConfig config_;
    const Clock& clock_;
    ThrottledLog failures_;
    RateLimiter limiter_;
    SessionCache sessions_;
    BoardCache boards_;
    std::atomic<int64_t> lastPurge_{0};
    std::atomic<bool> purgeBacklog_{false};
    std::atomic<bool> purging_{false};
    RateLimiter transferGuesses_;
    std::atomic<int64_t> lastTransferPurge_{0};
};

}  // namespace bolubo::leaderboard
