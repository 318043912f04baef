/*
 * Reads the two standard clocks: wall time cut to whole seconds, and steady time as fractional
 * seconds, which setting the system time does not move.
 */
#include "clock.h"

#include <chrono>

namespace bolubo::leaderboard {

int64_t SystemClock::WallSeconds() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

double SystemClock::MonotonicSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace bolubo::leaderboard
