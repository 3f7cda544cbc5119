/*
 * Turns cache keys into fixed-width names and writes entries below a per-user folder; apart from
 * the counter that numbers temporary files, no state is kept between calls.
 */
#include "platform/CacheFiles.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace engine::cachefiles {

uint64_t Hash(uint64_t h, std::string_view bytes) {
  // Reading bytes as unsigned keeps values from 0x80 up from being sign-extended into the upper
  // bits of h.
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string Hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

std::filesystem::path Folder(const char* kind) {
  // A variable set to an empty string counts as unset.
  if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) return std::filesystem::path(x) / "zupi" / kind;
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".cache" / "zupi" / kind;
  return {};
}

bool WriteWhole(const std::filesystem::path& file, const std::function<void(std::ostream&)>& write) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return false;
  static std::atomic<unsigned> serial{0};
  std::filesystem::path temp = file;
  // Process id and counter give two writers of one file separate temporary names, e.g.
  // key.tmp812-0 and key.tmp812-1.
  temp += ".tmp" + std::to_string(getpid()) + "-" + std::to_string(serial++);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    write(out);
    if (!out) {
      out.close();
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace engine::cachefiles
