// The debug log: every diagnostic line of the game goes through here.
// Lines carry a level and the game time at which they were written; they go
// to standard error, to an optional file (--log FILE) and to an in-memory
// list that tests and benchmarks read.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Log = 0, Warning = 1, Error = 2 };

struct LogLine {
  LogLevel level;
  double time;
  std::string text;
};

class Log {
 public:
  static void Write(LogLevel level, const std::string& text);

  // Where lines go. The clock gives the time stamp (game time once an engine runs).
  static void SetFile(const std::string& path);
  static void SetEcho(bool toStderr);
  static void SetClock(std::function<double()> clock);

  // Captured lines (the last few thousand) for tests and tools.
  static const std::vector<LogLine>& Lines();
  static bool Contains(const std::string& fragment);
  static int Count(const std::string& fragment);
  static void ClearCaptured();
};

// The game's calls, named as the game's code reads best.
namespace Debug {
inline void Log(const std::string& text) { engine::Log::Write(LogLevel::Log, text); }
inline void LogWarning(const std::string& text) { engine::Log::Write(LogLevel::Warning, text); }
inline void LogError(const std::string& text) { engine::Log::Write(LogLevel::Error, text); }
}  // namespace Debug

}  // namespace engine
