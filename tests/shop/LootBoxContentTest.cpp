// The loot box's content text and the weighted draw.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Random.h"
#include "shop/LootBoxContent.h"

using namespace zupi;

namespace {

// An empty result means that no list was found at all. A list whose weights are missing or
// unreadable is still a list: its entries are kept with weight 0. Text around the list and blanks
// inside it do not matter.
TEST(LootBoxContent, ParsesTheTextsTheServiceCanSend) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, int>> items;  // empty with `none`: no list
    bool none = false;
  };
  const Case cases[] = {
      {"[['a',1];['b',3]]", {{"a", 1}, {"b", 3}}},
      {"content: [[ 'hat.x' , 7 ];['hat.y',2]] end", {{"hat.x", 7}, {"hat.y", 2}}},
      {"[['hat.x'];['hat.y',2]]", {{"hat.x", 0}, {"hat.y", 2}}},        // missing weight
      {"[['hat.x',many];['hat.y',2x]]", {{"hat.x", 0}, {"hat.y", 0}}},  // non-numeric weights
      {"[['solo',5]]", {{"solo", 5}}},
      {"no list here", {}, true},
      {"", {}, true},
      {"a ] b [ c", {}, true},
  };
  for (const Case& c : cases) {
    auto parsed = ParseLootBoxContent(c.text);
    if (c.none) {
      EXPECT_FALSE(parsed) << c.text;
      continue;
    }
    // Both assertions guard the loop: the first the dereference of parsed, the second the indexing
    // by the expected size.
    ASSERT_TRUE(parsed) << c.text;
    ASSERT_EQ(parsed->size(), c.items.size()) << c.text;
    for (size_t i = 0; i < c.items.size(); ++i) {
      EXPECT_EQ((*parsed)[i].itemId, c.items[i].first) << c.text;
      EXPECT_EQ((*parsed)[i].weight, c.items[i].second) << c.text;
    }
  }
}

// Weights 1 and 3 add up to 4, which gives shares of 0.25 and 0.75. Over 20000 draws the standard
// deviation of a share is about 0.003, so a tolerance of 0.02 is wide, and the fixed seed repeats
// the same draws.
TEST(LootBoxContent, WeightedDrawFollowsTheWeights) {
  engine::Random::InitState(11);
  const std::vector<float> weights{1, 3, 0, -2, std::nanf("")};
  int wins[5] = {0, 0, 0, 0, 0};
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    int k = GetRandomWeightedIndex(weights);
    // The function answers -1 when nothing can win, which must not be used as an index into wins.
    ASSERT_GE(k, 0);
    ++wins[k];
  }
  EXPECT_NEAR(wins[0] / double(n), 0.25, 0.02);
  EXPECT_NEAR(wins[1] / double(n), 0.75, 0.02);
  EXPECT_EQ(wins[2] + wins[3] + wins[4], 0) << "zero, negative and NaN weights never win";

  // The edges of the uniform draw and the special weights.
  EXPECT_EQ(GetRandomWeightedIndex({1, 3}, 0.f), 0);
  // With a total of 4 this draw lands on 1, exactly where the first weight ends; the boundary
  // belongs to the lower index.
  EXPECT_EQ(GetRandomWeightedIndex({1, 3}, 0.25f), 0);
  EXPECT_EQ(GetRandomWeightedIndex({1, 3}, 1.f), 1);
  // The highest draw goes to the last index that can win, not to the zero weight after it.
  EXPECT_EQ(GetRandomWeightedIndex({0, 1, 0}, 1.f), 1);
  // An infinite weight wins even at a draw of 0, which would otherwise go to index 0.
  EXPECT_EQ(GetRandomWeightedIndex({1, std::numeric_limits<float>::infinity(), 5}, 0.f), 1);
  EXPECT_EQ(GetRandomWeightedIndex({}, 0.5f), -1);
  EXPECT_EQ(GetRandomWeightedIndex({0, 0}, 0.5f), -1) << "all weights 0: unarmed";
}

}  // namespace
