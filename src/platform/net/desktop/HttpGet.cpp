/*
 * Runs a blocking GET on another thread and hands back its result through a future. Failures,
 * exceptions included, end up as text in HttpResult.
 */
#include "platform/net/HttpGet.h"

#include <httplib.h>

#include <chrono>
#include <future>

namespace engine::net {
namespace {

HttpResult Fetch(const std::string& url) {
  HttpResult d;
  std::string origin, path;
  if (!SplitUrl(url, origin, path)) {
    d.error = "enlace no válido";
    return d;
  }
  try {
    httplib::Client client(origin);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    client.set_follow_location(false);
    auto res = client.Get(path.c_str());
    if (!res) {
      d.error = httplib::to_string(res.error());
    } else if (res->status != 200) {
      d.error = "HTTP " + std::to_string(res->status);
    } else {
      d.ok = true;
      d.body = std::move(res->body);
    }
  } catch (const std::exception& e) {
    d.error = e.what();
  }
  return d;
}

class ThreadGet : public HttpGet {
 public:
  // The async policy is needed: a deferred task would never report ready, and done() would stay
  // false.
  explicit ThreadGet(const std::string& url) : pending_(std::async(std::launch::async, Fetch, url)) {}
  bool done() override { return pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
  // Call once: get() empties the future.
  HttpResult Take() override { return pending_.get(); }

 private:
  // Destroying a future from std::async waits for its task, so dropping an unfinished request
  // blocks until Fetch returns.
  std::future<HttpResult> pending_;
};

}  // namespace

std::unique_ptr<HttpGet> HttpGet::Start(const std::string& url) { return std::make_unique<ThreadGet>(url); }

}  // namespace engine::net
