/*
 * Hands replays to child processes and returns their JSON answers, or a reason when none came.
 * Verify claims a worker under mutex_, talks to it through Ask with the mutex released, then locks
 * again to replace a failed worker and wake one waiter. In between, the busy flag keeps other
 * threads off the worker; a pid of zero or less marks one that is not running.
 */
#include "VerifierPool.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <stdexcept>

#include "Log.h"

extern char** environ;

namespace zupi::backend {
namespace {

using Clock = std::chrono::steady_clock;

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// One line before the deadline; false when the worker closed its end or ran out of time.
bool ReadLine(int fd, Clock::time_point deadline, std::string& line, bool& overran) {
  line.clear();
  char c;
  for (;;) {
    // Worked out anew for every byte, so a worker that trickles its output cannot stretch the
    // deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return !(overran = true);
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return !(overran = true);
    const ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (c == '\n') return true;
    line.push_back(c);
  }
}

}  // namespace

// A count of zero or less still gives one worker, since Verify would otherwise wait forever. The
// vector keeps its size, so the pointer Verify holds while unlocked stays valid.
VerifierPool::VerifierPool(std::string executable, int workers, std::int64_t budgetMs, bool startNow)
    : executable_(std::move(executable)), budgetMs_(budgetMs), workers_(static_cast<size_t>(std::max(1, workers))) {
  // A worker that died leaves its pipe closed: writing to it must fail, not end the service.
  std::signal(SIGPIPE, SIG_IGN);
  if (startNow)
    for (Worker& w : workers_) Start(w);
}

VerifierPool::~VerifierPool() {
  for (Worker& w : workers_) Stop(w);
}

int VerifierPool::started() const {
  std::lock_guard lock(mutex_);
  return started_;
}

void VerifierPool::Start(Worker& w) {
  int toWorker[2], fromWorker[2];
  // Close-on-exec keeps the service's ends out of the workers: one holding a copy of another's
  // input pipe would keep that pipe from ending when the service closes it.
  if (pipe2(toWorker, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for a verifier");
  if (pipe2(fromWorker, O_CLOEXEC) != 0) {
    close(toWorker[0]);
    close(toWorker[1]);
    throw std::runtime_error("no pipe for a verifier");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toWorker[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromWorker[1], STDOUT_FILENO);
  char* argv[] = {executable_.data(), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, executable_.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The service drops its copies of the worker's ends; with the write end still open here, read
  // would never report that the worker had gone.
  close(toWorker[0]);
  close(fromWorker[1]);
  if (rc != 0) {
    close(toWorker[1]);
    close(fromWorker[0]);
    throw std::runtime_error("cannot start the verifier " + executable_);
  }
  w.pid = pid;
  w.in = toWorker[1];
  w.out = fromWorker[0];
  ++started_;
}

bool VerifierPool::StartOrSay(Worker& w) {
  try {
    Start(w);
    return true;
  } catch (const std::exception& e) {
    LogEvent(LogLevel::Error, "verifier_not_started", {{"what", e.what()}});
    return false;
  }
}

void VerifierPool::Stop(Worker& w) {
  // Also keeps kill from getting -1, which would signal every process the service may signal.
  if (w.pid <= 0) return;
  close(w.in);
  close(w.out);
  kill(w.pid, SIGKILL);
  waitpid(w.pid, nullptr, 0);
  w.pid = -1;
}

nlohmann::json VerifierPool::Ask(Worker& w, const std::string& replayBytes, std::string& fault) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(budgetMs_);
  std::string line;
  bool overran = false;
  if (!WriteAll(w.in, std::to_string(replayBytes.size()) + "\n" + replayBytes) ||
      !ReadLine(w.out, deadline, line, overran)) {
    fault = overran ? "the verifier ran out of its " + std::to_string(budgetMs_) + " ms" : "the verifier died";
    return nullptr;
  }
  nlohmann::json answer = nlohmann::json::parse(line, nullptr, false);
  if (!answer.is_object()) fault = "the verifier answered no JSON object";
  return answer;
}

nlohmann::json VerifierPool::Verify(const std::string& replayBytes) {
  Worker* w = nullptr;
  {
    std::unique_lock lock(mutex_);
    // The predicate runs under the lock and leaves the free worker in w.
    idle_.wait(lock, [&] {
      for (Worker& c : workers_)
        if (!c.busy) return (w = &c) != nullptr;
      return false;
    });
    w->busy = true;
    // Covers the first use with startNow false and a restart that failed earlier; the start is
    // tried again on each such request.
    if (w->pid <= 0 && !StartOrSay(*w)) {
      w->busy = false;
      idle_.notify_one();
      return {{"played", false}, {"why", "the verifier " + executable_ + " cannot start"}};
    }
  }
  std::string fault;
  nlohmann::json answer = Ask(*w, replayBytes, fault);
  std::lock_guard lock(mutex_);
  if (!fault.empty()) {
    LogEvent(LogLevel::Warn, "verifier_replaced", {{"pid", std::to_string(w->pid)}, {"why", fault}});
    // A faulty worker is not reused even if it still runs: a late line in its pipe would be read
    // as the answer to the next replay.
    Stop(*w);
    StartOrSay(*w);
    answer = {{"played", false}, {"why", fault}};
  }
  w->busy = false;
  idle_.notify_one();
  return answer;
}

}  // namespace zupi::backend
