/*
 * Stores rendered clips as a fixed header followed by raw 16-bit samples, one file per name and
 * key. Load and Peek share ReadHeader, and a file that fails its checks is a miss, so the caller
 * has to render again. Store and StoreMix both go through Write, which puts the header first, lets
 * a callback add the samples, and prunes other renders of the clip only once the new file is
 * written.
 */
#include "platform/audio/ClipCache.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/CacheFiles.h"
#include "platform/audio/SynthJson.h"

#ifndef ZUPI_SYNTH_SOURCES_HASH
#define ZUPI_SYNTH_SOURCES_HASH "unknown"
#endif

namespace engine::audio {
namespace {

constexpr char kMagic[4] = {'Z', 'P', 'C', 'M'};
// Raise this when the header or sample layout changes, so that existing files read as misses.
constexpr uint32_t kFormat = 1;
constexpr std::size_t kOtherRendersKept = 2;

// Written and read as raw memory, so field order and sizes are the file format: four 4-byte fields
// and two 8-byte ones make 32 bytes without padding. samples counts the values of both channels,
// not frames.
struct Header {
  char magic[4];
  uint32_t format;
  uint32_t sampleRate;
  uint32_t channels;
  uint64_t key;
  uint64_t samples;
};
static_assert(sizeof(Header) == 32);

// Without '/' and '.' a name cannot lead out of the cache folder. The cast is needed because
// isalnum is undefined for negative char values.
bool PlainName(const std::string& name) {
  if (name.empty() || name.size() > 100) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

}  // namespace

std::filesystem::path ClipCache::DefaultFolder() { return cachefiles::Folder("audio"); }

uint64_t ClipCache::KeyOf(std::string_view text, bool isMusic, int sampleRate) {
  uint64_t h = cachefiles::Hash(cachefiles::kHashStart, ZUPI_SYNTH_SOURCES_HASH);
  // The bars keep the fields apart; music at 44100 adds "|44100|music|" before the text.
  h = cachefiles::Hash(h, "|" + std::to_string(sampleRate) + (isMusic ? "|music|" : "|effect|"));
  return cachefiles::Hash(h, text);
}

std::filesystem::path ClipCache::FileFor(const std::string& name, uint64_t key) const {
  if (!enabled() || !PlainName(name)) return {};
  return folder_ / (name + "-" + cachefiles::Hex(key) + ".pcm");
}

namespace {
// The header of a clip's file when it checks out (magic, format, key, size).
std::optional<Header> ReadHeader(std::ifstream& in, const std::filesystem::path& file, uint64_t key) {
  Header h{};
  if (!in || !in.read(reinterpret_cast<char*>(&h), sizeof h)) return std::nullopt;
  // The limit on samples keeps the size sum below from overflowing and bounds the buffer Load
  // allocates; the channel check keeps Peek from dividing by zero.
  if (std::memcmp(h.magic, kMagic, 4) != 0 || h.format != kFormat || h.key != key || h.channels < 1 || h.channels > 2 ||
      h.sampleRate == 0 || h.samples > (uint64_t{1} << 31))
    return std::nullopt;
  std::error_code ec;
  // The length must match exactly: 1000 samples need 32 + 2000 = 2032 bytes, so a cut-off file is
  // a miss.
  if (std::filesystem::file_size(file, ec) != sizeof h + h.samples * sizeof(int16_t) || ec) return std::nullopt;
  return h;
}
}  // namespace

std::optional<Pcm> ClipCache::Load(const std::string& name, uint64_t key) const {
  std::filesystem::path file = FileFor(name, key);
  if (file.empty()) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  const std::optional<Header> h = ReadHeader(in, file, key);
  if (!h) return std::nullopt;
  Pcm pcm;
  pcm.sampleRate = static_cast<int>(h->sampleRate);
  pcm.channels = static_cast<int>(h->channels);
  pcm.samples.resize(h->samples);
  if (!in.read(reinterpret_cast<char*>(pcm.samples.data()), static_cast<std::streamsize>(h->samples * sizeof(int16_t))))
    return std::nullopt;
  return pcm;
}

std::optional<Pcm> ClipCache::Peek(const std::string& name, uint64_t key, std::size_t& frames) const {
  std::filesystem::path file = FileFor(name, key);
  if (file.empty()) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  const std::optional<Header> h = ReadHeader(in, file, key);
  if (!h) return std::nullopt;
  // 88200 stereo samples are 44100 frames. On a miss, frames is left untouched.
  frames = h->samples / h->channels;
  return Pcm{static_cast<int>(h->sampleRate), static_cast<int>(h->channels), {}};
}

// writeSamples must put out exactly `samples` 16-bit values, or the size check rejects the file
// when it is read.
bool ClipCache::Write(const std::string& name, uint64_t key, int sampleRate, int channels, std::size_t samples,
                      const SampleWriter& writeSamples) const {
  std::filesystem::path file = FileFor(name, key);
  if (file.empty()) return false;
  bool written = cachefiles::WriteWhole(file, [&](std::ostream& out) {
    Header h{{'Z', 'P', 'C', 'M'},
             kFormat,
             static_cast<uint32_t>(sampleRate),
             static_cast<uint32_t>(channels),
             key,
             samples};
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    writeSamples(out);
  });
  if (written) RemoveOlderRenders(file, name);
  return written;
}

void ClipCache::Store(const std::string& name, uint64_t key, const Pcm& pcm) const {
  Write(name, key, pcm.sampleRate, pcm.channels, pcm.samples.size(), [&](std::ostream& out) {
    out.write(reinterpret_cast<const char*>(pcm.samples.data()),
              static_cast<std::streamsize>(pcm.samples.size() * sizeof(int16_t)));
  });
}

bool ClipCache::StoreMix(const std::string& name, uint64_t key, const float* mix, std::size_t count, int channels,
                         int sampleRate, float peak) const {
  // Worked out once over the whole mix, so that the blocks share one gain and no level step
  // appears between them.
  const float scale = QuantiseScale(mix, count, peak);
  return Write(name, key, sampleRate, channels, count, [&](std::ostream& out) {
    // A block holds 32768 samples, or 64 KiB; a mix of 70000 is written as 32768, 32768 and 4464.
    std::vector<int16_t> block(std::size_t{1} << 15);
    for (std::size_t at = 0; at < count; at += block.size()) {
      const std::size_t n = std::min(block.size(), count - at);
      QuantiseRun(mix + at, n, scale, block.data());
      out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n * sizeof(int16_t)));
    }
  });
}

void ClipCache::RemoveOlderRenders(const std::filesystem::path& file, const std::string& name) const {
  std::error_code ec;
  // Renders of this clip under other keys: the newest few stay, so that two
  // builds sharing the folder (one installed, one being worked on) do not
  // remove each other's at every start; older ones go.
  const std::string prefix = name + "-", keep = file.filename().string();
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> others;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    std::string f = entry.path().filename().string();
    // The prefix alone is not enough: "step-" also begins the files of a clip named "step-left".
    // Those names are longer for keys of equal width, so the length test spares them.
    if (f != keep && f.size() == keep.size() && f.compare(0, prefix.size(), prefix) == 0 &&
        entry.path().extension() == ".pcm")
      others.emplace_back(std::filesystem::last_write_time(entry.path(), ec), entry.path());
  }
  std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // The list is sorted newest first, so with five other renders the ones at 2, 3 and 4 go.
  for (std::size_t i = kOtherRendersKept; i < others.size(); ++i) std::filesystem::remove(others[i].second, ec);
}

}  // namespace engine::audio
