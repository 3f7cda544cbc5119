// Unit cases for the pieces under the service whose faults the contract tests
// would only show indirectly: digests, the loot-box text parser, name folding,
// the ranking tree and the rate limiter.
#include <gtest/gtest.h>

#include "GameData.h"
#include "LeaderboardIndex.h"
#include "RateLimiter.h"
#include "Sha256.h"
#include "Text.h"

namespace zupi::backend {
namespace {

TEST(Sha256, MatchesPublishedDigests) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(RandomHex(32).size(), 64u);
  EXPECT_NE(RandomHex(16), RandomHex(16));
}

TEST(LootBoxText, ParsesLikeTheGame) {
  auto two = ParseLootBoxText("[['a',1];['b',3]]");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].itemId, "a");
  EXPECT_EQ(two[0].weight, 1);
  EXPECT_EQ(two[1].itemId, "b");
  EXPECT_EQ(two[1].weight, 3);

  auto odd = ParseLootBoxText("content: [[hat.x];['hat.y',many];[ 'hat.z' , 7 ]] end");
  ASSERT_EQ(odd.size(), 3u);
  EXPECT_EQ(odd[0].weight, 0) << "no weight";
  EXPECT_EQ(odd[1].weight, 0) << "a weight that is no number";
  EXPECT_EQ(odd[2].itemId, "hat.z");
  EXPECT_EQ(odd[2].weight, 7);
  EXPECT_TRUE(ParseLootBoxText("no list here").empty());
}

TEST(DisplayNames, TrimAndFoldAsDocumented) {
  EXPECT_EQ(TrimBlanks("  \tZupi  \n"), "Zupi");
  EXPECT_EQ(FoldDisplayName("ÁNGEL Ñandú ÜBER"), "ángel ñandú über");
  EXPECT_NE(FoldDisplayName("Ángel"), FoldDisplayName("Angel"));
  EXPECT_TRUE(IsValidUtf8("Peñita"));
  EXPECT_FALSE(IsValidUtf8("\xC3"));
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));  // overlong '/'
  EXPECT_EQ(Utf8Length("Peñita"), 6u);
}

TEST(GameDates, UseTheGamesShape) {
  EXPECT_EQ(GameDate(UtcDay(1772877600000LL)), "2026.3.7");
  EXPECT_TRUE(IsGameDate("2024.3.7"));
  EXPECT_FALSE(IsGameDate("2024-03-07"));
  EXPECT_FALSE(IsGameDate("2024..7"));
}

TEST(LeaderboardIndex, AroundStaysFullAtBothEnds) {
  LeaderboardIndex index;
  for (int i = 0; i < 20; ++i) index.Put("p" + std::to_string(i), 1000 - i, i + 1);
  struct Case {
    int player, count, first;
  };
  for (Case c : {Case{0, 5, 0}, Case{1, 5, 0}, Case{10, 5, 8}, Case{10, 4, 9}, Case{19, 5, 15}, Case{3, 50, 0}}) {
    auto rows = index.Around("p" + std::to_string(c.player), c.count);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().position, c.first) << c.player << "/" << c.count;
    EXPECT_EQ(rows.size(), std::size_t(std::min(c.count, 20)));
  }
  index.Put("p19", 2000, 100);
  EXPECT_EQ(index.PositionOf("p19"), 0);
  index.Put("p19", 5, 50);  // an older change arriving late is ignored
  EXPECT_EQ(index.PositionOf("p19"), 0);
  EXPECT_TRUE(index.Around("nobody", 5).empty());
}

TEST(RateLimiter, RefillsOverTime) {
  RateLimiter limiter(2, 2);
  EXPECT_TRUE(limiter.Allow("a", 0));
  EXPECT_TRUE(limiter.Allow("a", 0));
  EXPECT_FALSE(limiter.Allow("a", 0));
  EXPECT_TRUE(limiter.Allow("b", 0));
  EXPECT_TRUE(limiter.Allow("a", 500));
  EXPECT_FALSE(limiter.Allow("a", 500));
  RateLimiter off(0, 0);
  EXPECT_TRUE(off.Allow("a", 0));
}

}  // namespace
}  // namespace zupi::backend
