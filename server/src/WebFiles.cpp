/*
 * Turns a request name into a complete HTTP answer from one folder. Get filters the name, picks
 * the file or its .gz copy, tags whichever it picked, and reads the bytes only when the browser's
 * tag differs. Nothing is cached between calls, so a changed file shows at the next request.
 */
#include "WebFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zupi::backend {
namespace {

namespace fs = std::filesystem;

// With no slash and no leading dot allowed, a name such as .. or a/b is refused. The lambda takes
// unsigned char because isalnum is undefined for negative values other than EOF.
bool PlainName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name[0] == '.') return false;
  return std::all_of(name.begin(), name.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '_' || c == '-'; });
}

std::string Extension(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? "" : name.substr(dot + 1);
}

bool Compressible(const std::string& type) { return type.rfind("text/", 0) == 0 || type == "image/svg+xml"; }

bool AcceptsGzip(const std::string& acceptEncoding) { return acceptEncoding.find("gzip") != std::string::npos; }

// Size and modification time in hexadecimal, inside the quotes an ETag requires, so a size of 255
// starts the tag with ff.
std::string Etag(const fs::path& file, std::error_code& ec) {
  const auto size = fs::file_size(file, ec);
  const auto time = fs::last_write_time(file, ec).time_since_epoch().count();
  std::ostringstream out;
  out << '"' << std::hex << size << '-' << time << '"';
  return out.str();
}

bool ReadWhole(const fs::path& file, std::string& body) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  body = bytes.str();
  return true;
}

}  // namespace

WebFiles::WebFiles(std::string folder) : folder_(std::move(folder)) {}

std::string WebFiles::ContentType(const std::string& name) {
  static const std::map<std::string, std::string> types = {{"html", "text/html; charset=utf-8"},
                                                           {"js", "text/javascript; charset=utf-8"},
                                                           {"css", "text/css; charset=utf-8"},
                                                           {"json", "application/json"},
                                                           {"wasm", "application/wasm"},
                                                           {"data", "application/octet-stream"},
                                                           {"png", "image/png"},
                                                           {"svg", "image/svg+xml"},
                                                           {"ico", "image/x-icon"},
                                                           {"txt", "text/plain; charset=utf-8"}};
  const auto it = types.find(Extension(name));
  return it == types.end() ? "application/octet-stream" : it->second;
}

WebAnswer WebFiles::Get(const std::string& path, const std::string& acceptEncoding,
                        const std::string& ifNoneMatch) const {
  WebAnswer a;
  const std::string name = path.empty() ? "zupi.html" : path;
  // The .gz copies go out only under the name of the file they stand for; asked for directly they
  // get the default 404.
  if (!PlainName(name) || Extension(name) == "gz") return a;
  const fs::path file = fs::path(folder_) / name;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return a;
  const std::string type = ContentType(name);
  fs::path sent = file;
  const fs::path gz = file.string() + ".gz";
  // A copy older than its file is passed over, so a rebuilt file is not answered with its former
  // contents.
  const bool useGz = !Compressible(type) && AcceptsGzip(acceptEncoding) && fs::is_regular_file(gz, ec) &&
                     fs::last_write_time(gz, ec) >= fs::last_write_time(file, ec);
  if (useGz) sent = gz;
  const std::string etag = Etag(sent, ec);
  a.headers["ETag"] = etag;
  a.headers["Cache-Control"] = "no-cache";
  a.headers["Vary"] = "Accept-Encoding";
  a.headers["X-Content-Type-Options"] = "nosniff";
  if (!ifNoneMatch.empty() && ifNoneMatch == etag) {
    a.status = 304;
    return a;
  }
  // The status becomes 200 only after the read, so a file that cannot be opened still answers 404.
  if (!ReadWhole(sent, a.body)) return a;
  a.status = 200;
  // The type is that of the unpacked file; Content-Encoding tells the browser to unpack the body
  // first.
  a.headers["Content-Type"] = type;
  if (useGz) a.headers["Content-Encoding"] = "gzip";
  return a;
}

}  // namespace zupi::backend
