/*
 * Decides whether a request may pass by topping up its network's bucket for the time gone by, then
 * taking a token. No timer runs: a bucket is brought up to date when its network next asks. The
 * map and the use-order list hold the same keys and change together under one lock.
 */
#include "rate_limiter.h"

#include <algorithm>
#include <cmath>

#include "client_address.h"

namespace bolubo::leaderboard {

RateLimiter::RateLimiter(const Clock& clock, RateLimitOptions options) : clock_(clock), options_(options) {}

RateLimiter::RateLimiter(const Clock& clock, double perSecond, double burst, size_t maxNetworks)
    : RateLimiter(clock, RateLimitOptions{perSecond, burst, maxNetworks}) {}

bool RateLimiter::Allow(const std::string& address, int* retryAfterSeconds) {
    if (options_.perSecond <= 0) return true;
    // A bucket capped below one token could never let a request through.
    const double burst = std::max(1.0, options_.burst);
    const std::string key = NetworkKey(address, options_.ipv4PrefixBits, options_.ipv6PrefixBits);
    const double now = clock_.MonotonicSeconds();
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(key);
    if (it == buckets_.end()) {
        if (buckets_.size() >= std::max<size_t>(1, options_.maxNetworks)) {
            // The key is read from the list, so the map entry goes before the list entry.
            buckets_.erase(used_.back());
            used_.pop_back();
        }
        used_.push_front(key);
        it = buckets_.emplace(key, Bucket{burst, now, used_.begin()}).first;
    } else {
        // splice moves the node without invalidating the stored iterator.
        used_.splice(used_.begin(), used_, it->second.age);
    }
    Bucket& b = it->second;
    b.tokens = std::min(burst, b.tokens + (now - b.updated) * options_.perSecond);
    b.updated = now;
    if (b.tokens >= 1.0) {
        b.tokens -= 1.0;
        return true;
    }
    // With 0.5 tokens left at 0.1 per second the wait is 5 seconds; at 20 per second it rounds up
    // to 1.
    if (retryAfterSeconds)
        *retryAfterSeconds = std::max(1, static_cast<int>(std::ceil((1.0 - b.tokens) / options_.perSecond)));
    return false;
}

size_t RateLimiter::tracked() const {
    std::lock_guard lock(mutex_);
    return buckets_.size();
}

}  // namespace bolubo::leaderboard
