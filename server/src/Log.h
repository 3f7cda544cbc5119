// Structured log lines for the backend: one line per event, "key=value" pairs
// after a UTC time stamp and a level. Thread-safe; writes to stderr, or to a
// log file of bounded size, unless a sink is installed (tests silence it).
// Never pass secrets as fields.
#pragma once

#include <cstdint>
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
// Whether a line of this level is written (so callers skip building its fields).
bool LogEnabled(LogLevel level);
// Writes the lines to `path` (0600, appended) instead of stderr. Once the file
// passes half of `maxBytes` it becomes `path`.1 (the one before is dropped)
// and a new file begins: the two never hold more than `maxBytes`. Throws when
// the file cannot be opened. An empty path goes back to stderr.
void SetLogFile(const std::string& path, std::uint64_t maxBytes);

}  // namespace zupi::backend
