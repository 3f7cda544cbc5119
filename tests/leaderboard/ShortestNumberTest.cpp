// The statistics panel's numbers: the fewest characters that read back as
// the same float, fixed unless an exponent is shorter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "leaderboard/PlayerStatistics.h"

namespace zupi {
namespace {

TEST(ShortestNumber, IsTheShortestTextThatReadsBackTheSame) {
  struct Case {
    float value;
    const char* text;
  };
  for (Case c : {Case{0.f, "0"}, Case{10.f, "10"}, Case{500.f, "500"}, Case{2.5f, "2.5"}, Case{0.1f, "0.1"},
                 Case{-3.75f, "-3.75"}, Case{123.456f, "123.456"}, Case{1e20f, "1e+20"}, Case{0.0001f, "1e-04"},
                 Case{16777216.f, "16777216"}}) {
    EXPECT_EQ(PlayerStatistics::Shortest(c.value), c.text) << c.value;
  }
  for (float v : {1.f / 3, 3.4028235e38f, 1.17549435e-38f, 0.3f, 6.02214e23f}) {
    const std::string text = PlayerStatistics::Shortest(v);
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
  }
}

}  // namespace
}  // namespace zupi
