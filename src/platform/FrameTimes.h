// Frame timings in bounded memory: a histogram of milliseconds on a
// logarithmic scale, so a run of any length (hours of play, millions of
// headless frames) costs the same few kilobytes.
//
// Percentiles are exact to the width of one bin (under 1 % of the value) and
// always lie between the smallest and largest time seen; max() is exact.
#pragma once

#include <array>
#include <cstdint>

namespace engine {

class FrameTimes {
 public:
  void Add(float ms);
  // q in [0, 1]: the value at rank round(q * (count - 1)) of the sorted times;
  // 0 when nothing was added.
  float Percentile(float q) const;
  float max() const { return count_ ? max_ : 0.f; }
  float min() const { return count_ ? min_ : 0.f; }
  uint64_t count() const { return count_; }

  // Bins cover 10 nanoseconds to 100 seconds; times outside fall in the end bins.
  static constexpr float kLowestMs = 1e-5f;
  static constexpr float kHighestMs = 1e5f;
  static constexpr int kBins = 2048;

 private:
  static int BinOf(float ms);
  static float BinMiddle(int bin);

  std::array<uint64_t, kBins> bins_{};
  uint64_t count_ = 0;
  float min_ = 0;
  float max_ = 0;
};

}  // namespace engine
