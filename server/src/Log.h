// Structured log lines for the backend: one line per event, "key=value" pairs
// after a UTC time stamp and a level. Thread-safe; writes to stderr unless a
// sink is installed (tests silence it). Never pass secrets as fields.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace zupi::backend {

enum class LogLevel { Debug, Info, Warn, Error };

using LogField = std::pair<std::string_view, std::string>;

void LogEvent(LogLevel level, std::string_view event, std::initializer_list<LogField> fields = {});

// Replaces the destination of log lines; an empty function restores stderr.
void SetLogSink(std::function<void(const std::string& line)> sink);
void SetMinLogLevel(LogLevel level);

}  // namespace zupi::backend
