#pragma once
// A token bucket per client address: a steady rate with room for a short burst.
#include <mutex>
#include <string>
#include <unordered_map>

#include "clock.h"

namespace bolubo::leaderboard {

class RateLimiter {
public:
    // perSecond <= 0 turns the limit off.
    RateLimiter(const Clock& clock, double perSecond, double burst, size_t maxAddresses = 100'000);
    // Takes one token; false when the address has none left. retryAfter: whole seconds until one.
    bool Allow(const std::string& address, int* retryAfterSeconds = nullptr);

private:
    struct Bucket {
        double tokens;
        double updated;
    };
    void Forget(double now);

    const Clock& clock_;
    const double perSecond_;
    const double burst_;
    const size_t maxAddresses_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace bolubo::leaderboard
