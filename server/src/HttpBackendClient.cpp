// HTTP transport of BackendClient: one keep-alive connection per client,
// used only by the client's worker thread.
#include <httplib.h>

#include "BackendClient.h"

namespace zupi::backend {
namespace {

std::string WithScheme(const std::string& address) {
  return address.find("://") == std::string::npos ? "http://" + address : address;
}

class HttpClient : public BackendClient {
 public:
  HttpClient(const std::string& address, std::string secret) : http_(WithScheme(address)), secret_(std::move(secret)) {
    http_.set_keep_alive(true);
    http_.set_tcp_nodelay(true);
    http_.set_connection_timeout(3, 0);
    http_.set_read_timeout(15, 0);
    http_.set_write_timeout(15, 0);
    // Started last, so the worker never meets a half-configured http_.
    StartWorker();
  }
  // Stopping must happen here: once this destructor's body ends, http_ and secret_ are destroyed
  // and Exchange no longer resolves to this class, though the worker could still be using them.
  ~HttpClient() override { StopWorker(); }

 protected:
  Exchanged Exchange(const std::string& route, const std::string& body, const std::string& token) override {
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("X-Zupi-Session", token);
    // With an empty secret the header is left out; a server that has a secret configured then
    // answers 403.
    if (!secret_.empty()) headers.emplace("X-Zupi-Server-Secret", secret_);
    auto res = http_.Post(("/v1/" + route).c_str(), headers, body, "application/json");
    // Status 0, which no HTTP answer carries, marks a transport failure, with the reason in place
    // of a body.
    if (!res) return {0, "cannot reach the backend: " + httplib::to_string(res.error())};
    return {res->status, res->body};
  }

 private:
  httplib::Client http_;
  std::string secret_;
};

}  // namespace

std::unique_ptr<BackendClient> MakeHttpClient(const std::string& serverAddress, const std::string& serverSecret) {
  return std::make_unique<HttpClient>(serverAddress, serverSecret);
}

}  // namespace zupi::backend
