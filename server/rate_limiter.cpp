#include "rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace bolubo::leaderboard {

RateLimiter::RateLimiter(const Clock& clock, double perSecond, double burst, size_t maxAddresses)
    : clock_(clock), perSecond_(perSecond), burst_(std::max(1.0, burst)), maxAddresses_(maxAddresses) {}

bool RateLimiter::Allow(const std::string& address, int* retryAfterSeconds) {
    if (perSecond_ <= 0) return true;
    const double now = clock_.MonotonicSeconds();
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(address);
    if (it == buckets_.end()) {
        if (buckets_.size() >= maxAddresses_) Forget(now);
        it = buckets_.emplace(address, Bucket{burst_, now}).first;
    }
    Bucket& b = it->second;
    b.tokens = std::min(burst_, b.tokens + (now - b.updated) * perSecond_);
    b.updated = now;
    if (b.tokens >= 1.0) {
        b.tokens -= 1.0;
        return true;
    }
    if (retryAfterSeconds) *retryAfterSeconds = std::max(1, static_cast<int>(std::ceil((1.0 - b.tokens) / perSecond_)));
    return false;
}

// Buckets that have refilled carry no state worth keeping; if every address is busy, start over
// rather than grow without bound.
void RateLimiter::Forget(double now) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        const double tokens = it->second.tokens + (now - it->second.updated) * perSecond_;
        it = tokens >= burst_ ? buckets_.erase(it) : std::next(it);
    }
    if (buckets_.size() >= maxAddresses_) buckets_.clear();
}

}  // namespace bolubo::leaderboard
