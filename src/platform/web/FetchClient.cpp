// The page's transport: the browser's fetch, to /v1/ of the origin that
// served the page. There are no threads: each request is handed to the
// browser and its answer arrives in a later event, on the main thread.
#include <emscripten/fetch.h>

#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/backend/Transport.h"

namespace engine::backend {
namespace {

using zupi::backend::BackendClient;

class FetchClient : public BackendClient {
 public:
  FetchClient() { StartAsync(); }
  // Answers still on their way find the client gone and are dropped.
  ~FetchClient() override { *alive_ = false; }

 protected:
  Exchanged Exchange(const std::string&, const std::string&, const std::string&) override {
    return {0, "the page exchanges through fetch only"};
  }

  void BeginExchange(const std::string& route, const std::string& body, const std::string& token,
                     Finished finished) override {
    auto* request = new Request{alive_, std::move(finished), body, token, {}};
    request->headers = {"Content-Type", "application/json"};
    if (!request->token.empty()) {
      request->headers.push_back("X-Zupi-Session");
      request->headers.push_back(request->token.c_str());
    }
    request->headers.push_back(nullptr);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "POST");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.requestHeaders = request->headers.data();
    attr.requestData = request->body.data();
    attr.requestDataSize = request->body.size();
    attr.timeoutMSecs = 15000;
    attr.userData = request;
    attr.onsuccess = Done;
    attr.onerror = Done;
    emscripten_fetch(&attr, ("/v1/" + route).c_str());
  }

 private:
  struct Request {
    std::shared_ptr<bool> alive;
    Finished finished;
    std::string body;
    std::string token;
    std::vector<const char*> headers;
  };

  static void Done(emscripten_fetch_t* fetch) {
    std::unique_ptr<Request> request(static_cast<Request*>(fetch->userData));
    Exchanged ex{fetch->status, std::string(fetch->data ? fetch->data : "", fetch->numBytes)};
    emscripten_fetch_close(fetch);
    // Something other than the service answered (a plain file server's "not
    // found"): to the game that is no service at all, and it plays offline.
    if (ex.status != 200 && !nlohmann::json::parse(ex.body, nullptr, false).is_object()) ex = {0, "no service here"};
    if (*request->alive) request->finished(ex);
  }

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<BackendClient> MakeTransport(const zupi::backend::BackendClientSettings&) {
  Log::Write(LogLevel::Log, "backend: the service that served the page, /v1/");
  return std::make_unique<FetchClient>();
}

}  // namespace engine::backend
