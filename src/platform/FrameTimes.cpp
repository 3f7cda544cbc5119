/*
 * Sorts times into logarithmic bins and finds a percentile by adding up bin counts until they pass
 * the wanted rank. The exact extremes are kept beside the bins, to answer the end ranks and to
 * clamp a bin's middle.
 */
#include "platform/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// ln(highest / lowest) spread over the bins.
const double kLogLowest = std::log(static_cast<double>(FrameTimes::kLowestMs));
const double kBinsPerLog = FrameTimes::kBins / (std::log(static_cast<double>(FrameTimes::kHighestMs)) - kLogLowest);

}  // namespace

int FrameTimes::BinOf(float ms) {
  if (!(ms > kLowestMs)) return 0;  // also NaN
  const double bin = (std::log(static_cast<double>(ms)) - kLogLowest) * kBinsPerLog;
  return std::clamp(static_cast<int>(bin), 0, kBins - 1);
}

float FrameTimes::BinMiddle(int bin) { return static_cast<float>(std::exp(kLogLowest + (bin + 0.5) / kBinsPerLog)); }

void FrameTimes::Add(float ms) {
  if (std::isnan(ms)) return;
  if (count_ == 0 || ms < min_) min_ = ms;
  if (count_ == 0 || ms > max_) max_ = ms;
  ++bins_[static_cast<size_t>(BinOf(ms))];
  ++count_;
}

float FrameTimes::Percentile(float q) const {
  if (count_ == 0) return 0;
  q = std::clamp(q, 0.f, 1.f);
  // Ranks count from 0: with 5 times and q 0.5 it is round(0.5 * 4) = 2, so the bin where seen
  // first reaches 3 holds the answer.
  const auto rank = static_cast<uint64_t>(std::llround(static_cast<double>(q) * static_cast<double>(count_ - 1)));
  if (rank == 0) return min_;
  if (rank == count_ - 1) return max_;
  uint64_t seen = 0;
  for (int b = 0; b < kBins; ++b) {
    seen += bins_[static_cast<size_t>(b)];
    if (seen > rank) return std::clamp(BinMiddle(b), min_, max_);
  }
  return max_;
}

}  // namespace engine
