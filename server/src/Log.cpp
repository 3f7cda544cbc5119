/*
 * Formats each event into one line and hands it to the sink, the log file or stderr, in that order
 * of preference. Short lines for stderr skip the mutex; the two atomic flags tell LogEvent,
 * without locking, whether a sink or file exists. The setters change the destination under the
 * mutex, and the file is turned over by the thread whose line would pass the limit.
 */
#include "Log.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <stdexcept>

namespace zupi::backend {
namespace {

std::mutex g_mutex;
std::function<void(const std::string&)> g_sink;
std::atomic<bool> g_hasSink{false};
std::atomic<int> g_minLevel{int(LogLevel::Info)};

// The log file, when there is one; written under g_mutex.
struct LogFile {
  std::string path;
  std::uint64_t maxBytes = 0;
  std::uint64_t size = 0;
  int fd = -1;
};
LogFile g_file;
std::atomic<bool> g_hasFile{false};

int OpenLogFile(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

// A write may take only part of the text, so it goes on from `done`. An error other than EINTR
// drops the rest silently.
void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += std::size_t(n);
  }
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warn:
      return "warn";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

std::string TimeStamp() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t secs = system_clock::to_time_t(now);
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms));
  return buf;
}

// Values with blanks, quotes or '=' are quoted so that lines stay parseable.
void AppendValue(std::string& line, std::string_view value) {
  // An empty value is quoted too, so that its key is still followed by something.
  bool plain = !value.empty();
  for (char c : value) {
    if (c == ' ' || c == '"' || c == '=' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
      plain = false;
    }
  }
  if (plain) {
    line.append(value);
    return;
  }
  line.push_back('"');
  for (char c : value) {
    if (c == '"' || c == '\\') line.push_back('\\');
    // A line break inside a value becomes a blank, so one event stays one line.
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    line.push_back(c);
  }
  line.push_back('"');
}

void WriteToFile(const std::string& line) {
  // With maxBytes 1000000, a file of 499950 bytes and a line of 100 would pass 500000, so the file
  // is turned over first.
  if (g_file.size + line.size() > g_file.maxBytes / 2) {
    // Turned over: the older half is dropped, so the two files stay bounded.
    if (::rename(g_file.path.c_str(), (g_file.path + ".1").c_str()) == 0) {
      // The old descriptor is closed only once the new file is open; if that fails, lines go on
      // into the renamed file.
      int fd = OpenLogFile(g_file.path);
      if (fd >= 0) {
        ::close(g_file.fd);
        g_file.fd = fd;
        g_file.size = 0;
      }
    }
  }
  WriteAll(g_file.fd, line);
  g_file.size += line.size();
}

}  // namespace

void LogEvent(LogLevel level, std::string_view event, std::initializer_list<LogField> fields) {
  if (int(level) < g_minLevel.load(std::memory_order_relaxed)) return;
  std::string line = "ts=" + TimeStamp() + " level=" + LevelName(level) + " event=";
  AppendValue(line, event);
  for (const auto& [key, value] : fields) {
    line.push_back(' ');
    line.append(key);
    line.push_back('=');
    AppendValue(line, value);
  }
  // A line of at most PIPE_BUF bytes is one write, which reaches a pipe or
  // an appended file whole however many threads write at once: no lock for
  // the request log. Longer lines and sinks go one at a time.
  if (!g_hasSink.load(std::memory_order_acquire) && !g_hasFile.load(std::memory_order_acquire) &&
      line.size() < PIPE_BUF) {
    line.push_back('\n');
    WriteAll(2, line);
    return;
  }
  std::lock_guard lock(g_mutex);
  // The destination is read again under the lock, as it may have changed since the flags were
  // tested. The sink runs with g_mutex held, so it must not set a sink or log a line itself.
  if (g_sink) {
    g_sink(line);
  } else if (g_file.fd >= 0) {
    line.push_back('\n');
    WriteToFile(line);
  } else {
    line.push_back('\n');
    WriteAll(2, line);
  }
}

void SetLogSink(std::function<void(const std::string& line)> sink) {
  std::lock_guard lock(g_mutex);
  g_sink = std::move(sink);
  g_hasSink.store(bool(g_sink), std::memory_order_release);
}

void SetMinLogLevel(LogLevel level) { g_minLevel.store(int(level), std::memory_order_relaxed); }

bool LogEnabled(LogLevel level) { return int(level) >= g_minLevel.load(std::memory_order_relaxed); }

void SetLogFile(const std::string& path, std::uint64_t maxBytes) {
  if (path.empty()) {
    std::lock_guard lock(g_mutex);
    if (g_file.fd >= 0) ::close(g_file.fd);
    g_file = {};
    g_hasFile.store(false, std::memory_order_release);
    return;
  }
  // Opened before the lock and before anything is replaced, so a failure leaves the present
  // destination in use.
  int fd = OpenLogFile(path);
  if (fd < 0) throw std::runtime_error("cannot open the log file " + path);
  ::fchmod(fd, 0600);
  struct stat st {};
  ::fstat(fd, &st);
  std::lock_guard lock(g_mutex);
  if (g_file.fd >= 0) ::close(g_file.fd);
  // The size starts at what the file already holds, since lines are appended. The limit is at
  // least two PIPE_BUF, so half of it holds any line short enough for the lock-free path.
  g_file = {path, std::max<std::uint64_t>(maxBytes, 2 * PIPE_BUF), std::uint64_t(st.st_size), fd};
  g_hasFile.store(true, std::memory_order_release);
}

}  // namespace zupi::backend
