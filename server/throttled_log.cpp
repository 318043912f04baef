/*
 * Limits repeated log lines without a timer: Note and Flush share one mutex and one count map, and
 * whichever is called once the interval has run out writes the summary and starts the next.
 */
#include "throttled_log.h"

namespace bolubo::leaderboard {

ThrottledLog::ThrottledLog(Sink sink, const Clock& clock, double intervalSeconds)
    : sink_(std::move(sink)), clock_(clock), interval_(intervalSeconds), intervalStart_(clock.MonotonicSeconds()) {}

void ThrottledLog::Note(std::string_view kind, const std::string& line) {
    if (!sink_) return;
    std::lock_guard lock(mutex_);
    // Closing an ended interval first makes this line the first of its kind in the new one, so it
    // is written.
    FlushLocked(clock_.MonotonicSeconds(), false);
    auto it = counts_.find(kind);
    if (it == counts_.end()) {
        counts_.emplace(std::string(kind), 1);
        sink_(line);
        return;
    }
    ++it->second;
}

void ThrottledLog::Flush(bool final) {
    if (!sink_) return;
    std::lock_guard lock(mutex_);
    FlushLocked(clock_.MonotonicSeconds(), final);
}

void ThrottledLog::FlushLocked(double now, bool final) {
    if (!final && now - intervalStart_ < interval_) return;
    std::string summary;
    for (const auto& [kind, count] : counts_) {
        if (count <= 1) continue;
        if (!summary.empty()) summary += ", ";
        // Less one for the line already written: five notes give "x4".
        summary += kind + " x" + std::to_string(count - 1);
    }
    if (!summary.empty())
        sink_("not written again in the last " + std::to_string(static_cast<long>(now - intervalStart_)) + " s: " + summary);
    counts_.clear();
    intervalStart_ = now;
}

}  // namespace bolubo::leaderboard
