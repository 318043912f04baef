#pragma once
// A token bucket per client network: a steady rate with room for a short burst. Addresses are
// counted by network (/24 for IPv4, /56 for IPv6 unless told otherwise), since whoever holds one
// address of a network usually holds the rest. The table has a fixed size; when it is full the
// bucket used longest ago is dropped, so a flood of new networks forgets only the quietest.
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

#include "clock.h"

namespace bolubo::leaderboard {

struct RateLimitOptions {
    double perSecond = 20;  // <= 0 turns the limit off
    double burst = 40;
    size_t maxNetworks = 100'000;
    int ipv4PrefixBits = 24;
    int ipv6PrefixBits = 56;
};

class RateLimiter {
public:
    RateLimiter(const Clock& clock, RateLimitOptions options);
    RateLimiter(const Clock& clock, double perSecond, double burst, size_t maxNetworks = 100'000);
    // Takes one token; false when the address's network has none left. retryAfter: whole
    // seconds until one.
    bool Allow(const std::string& address, int* retryAfterSeconds = nullptr);
    size_t tracked() const;

private:
    struct Bucket {
        double tokens;
        double updated;
        std::list<std::string>::iterator age;  // its place in the use order
    };

    const Clock& clock_;
    const RateLimitOptions options_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    std::list<std::string> used_;  // most recently used first
};

}  // namespace bolubo::leaderboard
