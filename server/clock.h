#pragma once
// Time as the service sees it: wall seconds for ticket expiry, monotonic seconds for the rate
// limit and caches. Tests move a manual clock instead of waiting.
#include <atomic>
#include <cstdint>

namespace bolubo::leaderboard {

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t WallSeconds() const = 0;       // seconds since the Unix epoch
    virtual double MonotonicSeconds() const = 0;   // only differences mean anything
};

class SystemClock : public Clock {
public:
    int64_t WallSeconds() const override;
    double MonotonicSeconds() const override;
};

class ManualClock : public Clock {
public:
    explicit ManualClock(int64_t wallSeconds = 1'700'000'000) : wall_(wallSeconds) {}
    int64_t WallSeconds() const override { return wall_.load(); }
    double MonotonicSeconds() const override { return static_cast<double>(monotonicMs_.load()) / 1000.0; }
    void Advance(double seconds) {
        wall_ += static_cast<int64_t>(seconds);
        monotonicMs_ += static_cast<int64_t>(seconds * 1000.0);
    }

private:
    std::atomic<int64_t> wall_;
    std::atomic<int64_t> monotonicMs_{0};
};

}  // namespace bolubo::leaderboard
