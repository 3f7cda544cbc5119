// Fetches a whole resource by URL without holding up a frame: Start hands
// the request off, and the caller polls done() from its coroutine. The
// desktop game asks on a thread of its own, the page through the browser.
#pragma once

#include <memory>
#include <string>

namespace engine::net {

struct HttpResult {
  bool ok = false;
  std::string error;  // when not ok
  std::string body;
};

class HttpGet {
 public:
  virtual ~HttpGet() = default;
  // Redirects are not followed: the answer comes from the address asked.
  static std::unique_ptr<HttpGet> Start(const std::string& url);
  virtual bool done() = 0;
  // Once done.
  virtual HttpResult Take() = 0;
};

// "http://host:port/path" -> ("http://host:port", "/path"); false if it is no such address.
bool SplitUrl(const std::string& url, std::string& origin, std::string& path);

}  // namespace engine::net
