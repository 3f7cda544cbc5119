// A backend client whose service is a script: each route answers what the
// test set for it (or a 200 with an empty record), and every request is
// recorded with its body. Answers still come back through Poll on the main
// thread, as a real client's do.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BackendClient.h"
#include "platform/backend/Connection.h"

namespace testsupport {

class FakeBackend : public zupi::backend::BackendClient {
 public:
  struct Request {
    std::string route;
    nlohmann::json body;
  };

  FakeBackend() { StartWorker(); }
  ~FakeBackend() override { StopWorker(); }

  // Every later request of `route` answers `status` and `body`.
  void Answer(const std::string& route, const nlohmann::json& body, int status = 200) {
    std::lock_guard lock(mutex_);
    answers_[route] = {status, body.dump()};
  }
  // The next request of `route` answers this (before any Answer set for it).
  void AnswerOnce(const std::string& route, const nlohmann::json& body, int status = 200) {
    std::lock_guard lock(mutex_);
    once_[route].push_back({status, body.dump()});
  }
  std::vector<Request> Requests(const std::string& route = "") const {
    std::lock_guard lock(mutex_);
    std::vector<Request> out;
    for (const Request& r : requests_)
      if (route.empty() || r.route == route) out.push_back(r);
    return out;
  }

  // Installs a fresh fake as the game's connection and returns it.
  static FakeBackend& Install() {
    auto fake = std::make_unique<FakeBackend>();
    FakeBackend& ref = *fake;
    engine::backend::Connection::Use(std::move(fake));
    return ref;
  }

 protected:
  Exchanged Exchange(const std::string& route, const std::string& body, const std::string&) override {
    std::lock_guard lock(mutex_);
    requests_.push_back({route, nlohmann::json::parse(body, nullptr, false)});
    if (auto q = once_.find(route); q != once_.end() && !q->second.empty()) {
      Exchanged e = q->second.front();
      q->second.erase(q->second.begin());
      return e;
    }
    auto it = answers_.find(route);
    if (it == answers_.end()) return {200, "{}"};
    return it->second;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Exchanged> answers_;
  std::map<std::string, std::vector<Exchanged>> once_;
  std::vector<Request> requests_;
};

}  // namespace testsupport
