#pragma once
// Developer-facing log. The game's own lines are in Japanese; the engine's in English.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

void LogInfo(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace Log {
// The most recent lines (bounded), so tests can assert on what was logged.
const std::vector<LogLine>& Recent();
void ClearRecent();
bool Contains(std::string_view fragment);
// Silence the console sink (headless runs keep stdout for their JSON).
void SetConsoleEnabled(bool enabled);
void SetEnabled(bool enabled);  // the developer panel's log switch
}  // namespace Log

}  // namespace engine
