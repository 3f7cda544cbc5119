// The game's browser page served beside the service (zupi-backend --web
// DIR): the files of one folder at /, zupi.html for /. Only plain names of
// that folder are served, never a path into another.
//
// Compression: the HTTP library compresses text (the page, its script) for
// browsers that take it; the large binary files (the game's code and packed
// data) are sent as the .gz copy beside them, which scripts/build-web makes.
// Every answer carries an ETag and asks the browser to check it before
// using its copy (the names stay the same from build to build).
#pragma once

#include <map>
#include <string>

namespace zupi::backend {

struct WebAnswer {
  int status = 404;
  std::string body;
  std::map<std::string, std::string> headers;  // Content-Type among them when found
};

class WebFiles {
 public:
  explicit WebFiles(std::string folder);
  // `name` is the request's path without its leading "/".
  WebAnswer Get(const std::string& name, const std::string& acceptEncoding, const std::string& ifNoneMatch) const;
  // The type of a file by its extension.
  static std::string ContentType(const std::string& name);
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
};

}  // namespace zupi::backend
