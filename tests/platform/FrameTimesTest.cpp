// Frame timings kept as a histogram: percentiles against the exact ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/FrameTimes.h"

namespace {

// Nearest-rank percentile on a sorted copy, so the caller keeps its order. For 50000 values and q
// = 0.99 the index is 0.99 * 49999 = 49499.01, rounded to 49499. The vector must not be empty, or
// size() - 1 wraps around.
float Exact(std::vector<float> v, float q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(std::llround(q * static_cast<double>(v.size() - 1)))];
}

TEST(FrameTimesTest, PercentilesMatchTheSortedTimesWithinOnePercent) {
  std::mt19937 random(5);
  std::lognormal_distribution<float> typical(0.5f, 0.6f);  // around 1.6 ms, a long tail
  std::vector<float> all;
  engine::FrameTimes times;
  for (int i = 0; i < 50000; ++i) {
    float ms = typical(random);
    // Hits i = 0, 997, ... 49850, which is 51 of the 50000 frames, about the share that q = 0.999
    // leaves above it.
    if (i % 997 == 0) ms *= 40;  // the odd slow frame
    all.push_back(ms);
    times.Add(ms);
  }
  EXPECT_EQ(times.count(), all.size());
  for (float q : {0.f, 0.01f, 0.5f, 0.9f, 0.99f, 0.999f, 1.f}) {
    const float exact = Exact(all, q);
    EXPECT_NEAR(times.Percentile(q), exact, exact * 0.01f) << "q " << q;
  }
  EXPECT_EQ(times.max(), *std::max_element(all.begin(), all.end()));
  EXPECT_EQ(times.Percentile(1.f), times.max());
}

TEST(FrameTimesTest, EmptyOneValueAndTimesOutsideTheBins) {
  engine::FrameTimes times;
  EXPECT_EQ(times.Percentile(0.5f), 0.f);
  EXPECT_EQ(times.max(), 0.f);
  times.Add(2.5f);
  EXPECT_EQ(times.Percentile(0.5f), 2.5f);  // a single time is exact
  times.Add(0.f);
  times.Add(1e7f);
  times.Add(std::nanf(""));  // ignored
  EXPECT_EQ(times.count(), 3u);
  EXPECT_EQ(times.Percentile(0.f), 0.f);
  EXPECT_EQ(times.Percentile(1.f), 1e7f);
  // The NaN was not counted, so this is the middle one of 0, 2.5 and 1e7.
  const float median = times.Percentile(0.5f);
  EXPECT_NEAR(median, 2.5f, 0.025f);
}

}  // namespace
