// The page's downloads go through the browser, which applies its own rules
// (a resource of another origin must allow the page to read it).
#include "platform/net/HttpGet.h"

#include <emscripten/fetch.h>

#include <cstring>

namespace engine::net {
namespace {

class BrowserGet : public HttpGet {
 public:
  explicit BrowserGet(const std::string& url) {
    std::string origin, path;
    if (!SplitUrl(url, origin, path)) {
      // A link that cannot be split is finished at once with its error, so callers poll it like
      // any other download.
      state_->done = true;
      state_->result.error = "enlace no válido";
      return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = 15000;
    // The request holds its own share of the state, so an answer that comes after this object is
    // destroyed still has somewhere to write.
    attr.userData = new std::shared_ptr<State>(state_);
    attr.onsuccess = Done;
    attr.onerror = Done;
    emscripten_fetch(&attr, url.c_str());
  }
  bool done() override { return state_->done; }
  // Moves the result out, so it is taken once, after done() is true.
  HttpResult Take() override { return std::move(state_->result); }

 private:
  struct State {
    bool done = false;
    HttpResult result;
  };
  static void Done(emscripten_fetch_t* fetch) {
    // Takes back the share allocated for the request and frees it on return.
    std::unique_ptr<std::shared_ptr<State>> state(static_cast<std::shared_ptr<State>*>(fetch->userData));
    HttpResult& r = (*state)->result;
    if (fetch->status == 200) {
      r.ok = true;
      r.body.assign(fetch->data, fetch->numBytes);
    } else {
      // Status 0 means no HTTP answer came at all.
      r.error = fetch->status ? "HTTP " + std::to_string(fetch->status) : "sin conexión";
    }
    (*state)->done = true;
    // Closing frees the downloaded data, so the body is copied out before this.
    emscripten_fetch_close(fetch);
  }
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace

std::unique_ptr<HttpGet> HttpGet::Start(const std::string& url) { return std::make_unique<BrowserGet>(url); }

}  // namespace engine::net
