#pragma once
// A log that cannot be flooded: the first line of each kind in an interval is written at once,
// later ones of that kind are only counted, and the counts are written when the interval ends.
// A full disk or an attack then costs a few lines per interval instead of one per request.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "clock.h"

namespace bolubo::leaderboard {

class ThrottledLog {
public:
    using Sink = std::function<void(const std::string&)>;
    ThrottledLog(Sink sink, const Clock& clock, double intervalSeconds = 10);

    void Note(std::string_view kind, const std::string& line);
    // Writes the counts of an interval that has ended (of the current one too when final);
    // the front end calls it now and then, and finally when it stops.
    void Flush(bool final = false);

private:
    void FlushLocked(double now, bool final);

    Sink sink_;
    const Clock& clock_;
    const double interval_;
    std::mutex mutex_;
    double intervalStart_;
    std::map<std::string, long, std::less<>> counts_;  // kind -> notes this interval
};

}  // namespace bolubo::leaderboard
