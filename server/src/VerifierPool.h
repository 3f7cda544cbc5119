// A pool of verifier worker processes (zupi-verify) of the service's own:
// each request goes to an idle worker over its pipes ("<bytes>\n" then the
// replay's bytes in; one JSON line out). A worker that dies, or that has not
// answered within the time budget, is killed and replaced, and the request
// is answered "not played" with the reason; callers wait for a free worker.
//
// Thread-safe: the service's request threads call Verify at once.
#pragma once

#include <sys/types.h>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zupi::backend {

class VerifierPool {
 public:
  // `startNow` false: each worker starts when the first request needs it
  // (the game's own service, which may never see a replay in a session).
  VerifierPool(std::string executable, int workers, std::int64_t budgetMs, bool startNow = true);
  ~VerifierPool();
  VerifierPool(const VerifierPool&) = delete;
  VerifierPool& operator=(const VerifierPool&) = delete;

  nlohmann::json Verify(const std::string& replayBytes);
  // Workers started over the pool's life (the first ones included).
  int started() const;

 private:
  struct Worker {
    pid_t pid = -1;
    int in = -1, out = -1;  // the worker's stdin and stdout, from here
    bool busy = false;
  };
  void Start(Worker& w);
  // Start, with a failure logged instead of thrown; the worker stays stopped.
  bool StartOrSay(Worker& w);
  void Stop(Worker& w);
  nlohmann::json Ask(Worker& w, const std::string& replayBytes, std::string& fault);

  std::string executable_;
  std::int64_t budgetMs_;
  std::vector<Worker> workers_;
  mutable std::mutex mutex_;
  std::condition_variable idle_;
  int started_ = 0;
};

}  // namespace zupi::backend
