/*
 * Cuts a URL at the first slash after "://"; without one the path is "/", and an empty host gives
 * false.
 */
#include "platform/net/HttpGet.h"

namespace engine::net {

bool SplitUrl(const std::string& url, std::string& origin, std::string& path) {
  size_t scheme = url.find("://");
  if (scheme == std::string::npos) return false;
  size_t slash = url.find('/', scheme + 3);
  origin = url.substr(0, slash);
  path = slash == std::string::npos ? "/" : url.substr(slash);
  return origin.size() > scheme + 3;
}

}  // namespace engine::net
