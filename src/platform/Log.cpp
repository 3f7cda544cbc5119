/*
 * Stamps each diagnostic line with the clock's time, adds it to a capped in-memory list and copies
 * it to standard error and a file when those are on. The setters and queries work on the same
 * state, built on first use, so logging during static start-up works.
 */
#include "platform/Log.h"

#include <cstdio>
#include <memory>

namespace engine {
namespace {

constexpr size_t kMaxCaptured = 20000;

struct LogState {
  bool echo = true;
  std::FILE* file = nullptr;
  std::function<double()> clock;
  std::vector<LogLine> lines;
  ~LogState() {
    if (file) std::fclose(file);
  }
};

LogState& state() {
  static LogState s;
  return s;
}

const char* prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning:
      return "WARNING ";
    case LogLevel::Error:
      return "ERROR ";
    default:
      return "";
  }
}

}  // namespace

void Log::Write(LogLevel level, const std::string& text) {
  LogState& s = state();
  double t = s.clock ? s.clock() : 0.0;
  // At 20000 lines the oldest 5000 go in one erase, so the costly shift of the vector happens once
  // per 5000 writes.
  if (s.lines.size() >= kMaxCaptured) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxCaptured / 4);
  s.lines.push_back({level, t, text});
  if (s.echo) std::fprintf(stderr, "[%9.3f] %s%s\n", t, prefix(level), text.c_str());
  if (s.file) {
    std::fprintf(s.file, "[%9.3f] %s%s\n", t, prefix(level), text.c_str());
    std::fflush(s.file);
  }
}

void Log::SetFile(const std::string& path) {
  LogState& s = state();
  if (s.file) std::fclose(s.file);
  s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "w");
  // The file pointer is null here, so this error reaches only the list and standard error.
  if (!path.empty() && !s.file) Write(LogLevel::Error, "Cannot open log file " + path);
}

void Log::SetEcho(bool toStderr) { state().echo = toStderr; }
void Log::SetClock(std::function<double()> clock) { state().clock = std::move(clock); }
const std::vector<LogLine>& Log::Lines() { return state().lines; }

bool Log::Contains(const std::string& fragment) { return Count(fragment) > 0; }

int Log::Count(const std::string& fragment) {
  int n = 0;
  for (const auto& l : state().lines)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

void Log::ClearCaptured() { state().lines.clear(); }

}  // namespace engine
