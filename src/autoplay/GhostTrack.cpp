/*
 * Keeps a run as positions in whole centimetres taken at a fixed time step, plays it back by
 * interpolation and stores it compactly. Record appends samples, while At and Over read them by
 * time. Save writes what Encode produces, and Load hands the file's bytes to Decode, which must
 * mirror Encode field for field.
 */
#include "autoplay/GhostTrack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace zupi {
namespace {

constexpr const char kMagic[] = "ZGT1";
constexpr size_t kMagicSize = sizeof(kMagic) - 1;
// Far more than any run lasts (over 27 hours); a count beyond it is a damaged file.
constexpr uint64_t kMostSamples = 1'000'000;

// Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
// 0x02.
void PutVarint(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7f) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

// Moves `at` past the bytes it reads. Fails when the input ends within a number or when ten bytes
// pass without a final one.
bool GetVarint(const std::string& in, size_t& at, uint64_t& v) {
  v = 0;
  for (int shift = 0; shift < 64 && at < in.size(); shift += 7) {
    const auto byte = static_cast<uint8_t>(in[at++]);
    v |= uint64_t{byte & 0x7fu} << shift;
    if (!(byte & 0x80)) return true;
  }
  return false;
}

// Folds the sign into the lowest bit (0, -1, 1, -2 become 0, 1, 2, 3), so steps from -64 to 63 cm
// fit in one byte.
uint64_t ZigZag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t UnZigZag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

int32_t ToCm(float metres) { return static_cast<int32_t>(std::lround(metres * 100.f)); }

}  // namespace

void GhostTrack::Record(float seconds, engine::Vector2 at) {
  // Sample n stands for n * kStep; a frame that passes several due ones fills them alike.
  while (static_cast<float>(samples_.size()) * kStep <= seconds) samples_.push_back({ToCm(at.x), ToCm(at.y)});
}

engine::Vector2 GhostTrack::At(float seconds) const {
  if (samples_.empty()) return {};
  const float pos = std::clamp(seconds / kStep, 0.f, static_cast<float>(samples_.size() - 1));
  const auto i = static_cast<size_t>(pos);
  const Cm a = samples_[i];
  // On the last sample there is no next one, so it pairs with itself and the position holds still.
  const Cm b = samples_[std::min(i + 1, samples_.size() - 1)];
  const float f = pos - static_cast<float>(i);
  // A wrap across the side edge jumps rather than sweeping over the column.
  const bool wrapped = std::abs(b.x - a.x) > 100;
  // From x 140 to -140 the difference is 280, so at f 0.4 he is still at 1.40 and from f 0.5 at
  // -1.40.
  const float x = wrapped ? static_cast<float>(f < 0.5f ? a.x : b.x) : a.x + (b.x - a.x) * f;
  return {x / 100.f, (a.y + (b.y - a.y) * f) / 100.f};
}

bool GhostTrack::Over(float seconds) const {
  // Three samples end at 2 * kStep; that exact moment still belongs to the track.
  return samples_.empty() || seconds > static_cast<float>(samples_.size() - 1) * kStep;
}

float GhostTrack::HighestY() const {
  // Starting from the first sample, not 0, keeps the result right for a track wholly below zero.
  int32_t top = samples_.empty() ? 0 : samples_.front().y;
  for (const Cm& s : samples_) top = std::max(top, s.y);
  return static_cast<float>(top) / 100.f;
}

std::string GhostTrack::Encode() const {
  std::string out(kMagic, kMagicSize);
  PutVarint(out, ZigZag(points));
  PutVarint(out, samples_.size());
  Cm last;
  for (const Cm& s : samples_) {
    // Widened to 64 bits first, as the difference of two 32-bit values may not fit in 32.
    PutVarint(out, ZigZag(int64_t{s.x} - last.x));
    PutVarint(out, ZigZag(int64_t{s.y} - last.y));
    last = s;
  }
  return out;
}

bool GhostTrack::Decode(const std::string& bytes) {
  // Cleared up front, so a failed decode leaves an empty track, not the previous one.
  samples_.clear();
  points = 0;
  size_t at = kMagicSize;
  uint64_t p = 0, count = 0;
  if (bytes.compare(0, kMagicSize, kMagic) != 0 || !GetVarint(bytes, at, p) || !GetVarint(bytes, at, count) ||
      count > kMostSamples)
    return false;
  std::vector<Cm> read;
  // The count was checked against kMostSamples above, which bounds this allocation.
  read.reserve(count);
  Cm last;
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t dx = 0, dy = 0;
    if (!GetVarint(bytes, at, dx) || !GetVarint(bytes, at, dy)) return false;
    last = {static_cast<int32_t>(last.x + UnZigZag(dx)), static_cast<int32_t>(last.y + UnZigZag(dy))};
    read.push_back(last);
  }
  // Leftover bytes reject the data too; only after this check do the samples and points take
  // effect.
  if (at != bytes.size()) return false;
  samples_ = std::move(read);
  points = static_cast<int>(UnZigZag(p));
  return true;
}

bool GhostTrack::Save(const std::string& file) const {
  const std::string tmp = file + ".tmp";
  {
    // The inner block closes the stream before the rename. A failed open or write returns earlier
    // and leaves the file under its final name untouched.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    const std::string bytes = Encode();
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
  }
  return std::rename(tmp.c_str(), file.c_str()) == 0;
}

bool GhostTrack::Load(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    samples_.clear();
    return false;
  }
  return Decode(std::string(std::istreambuf_iterator<char>(in), {}));
}

}  // namespace zupi
