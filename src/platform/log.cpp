/*
 * Keeps a bounded in-memory history of log lines and echoes each to stderr through spdlog. The
 * three level functions funnel into one writer, which shares a single lazily built state with the
 * history queries and switches. Turning logging off drops a line entirely, while turning the
 * console off still records it.
 */
#include "platform/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {
namespace {

constexpr size_t kRecentLimit = 512;

struct LogState {
    std::vector<LogLine> recent;
    bool console = true;
    bool enabled = true;
    std::shared_ptr<spdlog::logger> logger = spdlog::stderr_color_st("bolubo");
};

LogState& State() {
    static LogState s;
    return s;
}

void Write(LogLevel level, std::string_view message) {
    auto& s = State();
    if (!s.enabled) return;
    // At 512 lines the oldest 256 go at once, so the push below leaves 257; erasing in blocks
    // avoids shifting the vector on every write.
    if (s.recent.size() >= kRecentLimit) s.recent.erase(s.recent.begin(), s.recent.begin() + kRecentLimit / 2);
    s.recent.push_back({level, std::string(message)});
    if (!s.console) return;
    switch (level) {
        case LogLevel::Info: s.logger->info("{}", message); break;
        case LogLevel::Warning: s.logger->warn("{}", message); break;
        case LogLevel::Error: s.logger->error("{}", message); break;
    }
}

}  // namespace

void LogInfo(std::string_view m) { Write(LogLevel::Info, m); }
void LogWarning(std::string_view m) { Write(LogLevel::Warning, m); }
void LogError(std::string_view m) { Write(LogLevel::Error, m); }

namespace Log {
// This is the live vector, not a snapshot: later log calls or a clear change it and can invalidate
// iterators.
const std::vector<LogLine>& Recent() { return State().recent; }
void ClearRecent() { State().recent.clear(); }
bool Contains(std::string_view fragment) {
    for (const auto& l : State().recent)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}
void SetConsoleEnabled(bool enabled) { State().console = enabled; }
void SetEnabled(bool enabled) { State().enabled = enabled; }
}  // namespace Log

}  // namespace engine
