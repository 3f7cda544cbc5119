#include "platform/audio/ClipCache.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#ifndef ZUPI_SYNTH_SOURCES_HASH
#define ZUPI_SYNTH_SOURCES_HASH "unknown"
#endif

namespace engine::audio {
namespace {

constexpr char kMagic[4] = {'Z', 'P', 'C', 'M'};
constexpr uint32_t kFormat = 1;

struct Header {
  char magic[4];
  uint32_t format;
  uint32_t sampleRate;
  uint32_t channels;
  uint64_t key;
  uint64_t samples;
};
static_assert(sizeof(Header) == 32);

uint64_t Fnv1a(uint64_t h, std::string_view bytes) {
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

bool PlainName(const std::string& name) {
  if (name.empty() || name.size() > 100) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

std::string Hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace

std::filesystem::path ClipCache::DefaultFolder() {
  if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) return std::filesystem::path(x) / "zupi" / "audio";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".cache" / "zupi" / "audio";
  return {};
}

uint64_t ClipCache::KeyOf(std::string_view text, bool isMusic, int sampleRate) {
  uint64_t h = 14695981039346656037ull;
  h = Fnv1a(h, ZUPI_SYNTH_SOURCES_HASH);
  h = Fnv1a(h, "|" + std::to_string(sampleRate) + (isMusic ? "|music|" : "|effect|"));
  return Fnv1a(h, text);
}

std::filesystem::path ClipCache::FileFor(const std::string& name, uint64_t key) const {
  if (!enabled() || !PlainName(name)) return {};
  return folder_ / (name + "-" + Hex(key) + ".pcm");
}

std::optional<Pcm> ClipCache::Load(const std::string& name, uint64_t key) const {
  std::filesystem::path file = FileFor(name, key);
  if (file.empty()) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  Header h{};
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return std::nullopt;
  if (std::memcmp(h.magic, kMagic, 4) != 0 || h.format != kFormat || h.key != key || h.channels < 1 ||
      h.channels > 2 || h.sampleRate == 0 || h.samples > (uint64_t{1} << 31))
    return std::nullopt;
  std::error_code ec;
  if (std::filesystem::file_size(file, ec) != sizeof h + h.samples * sizeof(int16_t) || ec) return std::nullopt;
  Pcm pcm;
  pcm.sampleRate = static_cast<int>(h.sampleRate);
  pcm.channels = static_cast<int>(h.channels);
  pcm.samples.resize(h.samples);
  if (!in.read(reinterpret_cast<char*>(pcm.samples.data()), static_cast<std::streamsize>(h.samples * sizeof(int16_t))))
    return std::nullopt;
  return pcm;
}

void ClipCache::Store(const std::string& name, uint64_t key, const Pcm& pcm) const {
  std::filesystem::path file = FileFor(name, key);
  if (file.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) return;
  static std::atomic<unsigned> serial{0};
  std::filesystem::path temp = file;
  temp += ".tmp" + std::to_string(getpid()) + "-" + std::to_string(serial++);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    Header h{{'Z', 'P', 'C', 'M'}, kFormat, static_cast<uint32_t>(pcm.sampleRate), static_cast<uint32_t>(pcm.channels),
             key, pcm.samples.size()};
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(reinterpret_cast<const char*>(pcm.samples.data()),
              static_cast<std::streamsize>(pcm.samples.size() * sizeof(int16_t)));
    if (!out) {
      out.close();
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return;
  }
  // Earlier renders of this clip (another key) are of no more use.
  const std::string prefix = name + "-", keep = file.filename().string();
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    std::string f = entry.path().filename().string();
    if (f != keep && f.size() == keep.size() && f.compare(0, prefix.size(), prefix) == 0 &&
        entry.path().extension() == ".pcm")
      std::filesystem::remove(entry.path(), ec);
  }
}

}  // namespace engine::audio
