// Unit cases for the pieces under the service whose faults the contract tests
// would only show indirectly: digests, the loot-box text parser, name folding,
// the ranking tree and the rate limiter.
#include <gtest/gtest.h>

#include <set>

#include "DailyChallenge.h"
#include "DisplayName.h"
#include "DisplayNameCases.h"
#include "GameData.h"
#include "LeaderboardIndex.h"
#include "RateLimiter.h"
#include "Sha256.h"
#include "Text.h"
#include "Unicode.h"

namespace zupi::backend {
namespace {

// The 56-byte message is the telling case: its padding byte and 8-byte length no longer fit in the
// first 64-byte block, so the digest needs a second one.
TEST(Sha256, MatchesPublishedDigests) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // The argument counts random bytes, not digits, so 32 gives 64 hex characters.
  EXPECT_EQ(RandomHex(32).size(), 64u);
  EXPECT_NE(RandomHex(16), RandomHex(16));
}

TEST(LootBoxText, ParsesLikeTheGame) {
  // Semicolons part the entries and a comma parts an id from its weight; the order of the text is
  // kept.
  auto two = ParseLootBoxText("[['a',1];['b',3]]");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].itemId, "a");
  EXPECT_EQ(two[0].weight, 1);
  EXPECT_EQ(two[1].itemId, "b");
  EXPECT_EQ(two[1].weight, 3);

  // Text around the list is skipped, quotes are optional and blanks around a value are dropped. An
  // entry with a missing or unreadable weight stays in the result with weight 0, so the size is
  // still 3.
  auto odd = ParseLootBoxText("content: [[hat.x];['hat.y',many];[ 'hat.z' , 7 ]] end");
  ASSERT_EQ(odd.size(), 3u);
  EXPECT_EQ(odd[0].weight, 0) << "no weight";
  EXPECT_EQ(odd[1].weight, 0) << "a weight that is no number";
  EXPECT_EQ(odd[2].itemId, "hat.z");
  EXPECT_EQ(odd[2].weight, 7);
  EXPECT_TRUE(ParseLootBoxText("no list here").empty());
}

TEST(DisplayNames, TrimAndUtf8AsDocumented) {
  EXPECT_EQ(TrimBlanks("  \tZupi  \n"), "Zupi");
  EXPECT_TRUE(IsValidUtf8("Peñita"));
  // A lead byte with nothing after it: the sequence is cut short.
  EXPECT_FALSE(IsValidUtf8("\xC3"));
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));  // overlong '/'
  // The length counts code points, not bytes: the ñ takes two bytes, so seven bytes give 6.
  EXPECT_EQ(Utf8Length("Peñita"), 6u);
}

TEST(DisplayNames, NormaliseToComposedLettersAndSingleSpaces) {
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"A\u0301ngel", "Ángel"},                // decomposed Latin
      {"  Ana   Beto ", "Ana Beto"},           // blanks
      {"c\u0301\u0327", "ç\u0301"},            // cedilla first (canonical order), no ḉ in the covered blocks
      {"\u03B9\u0308\u0301", "\u0390"},        // Greek iota, dialytika and tonos, twice composed
      {"\u0415\u0308\u0439", "\u0401\u0439"},  // Cyrillic Ё and an already composed й
      {"n\u0303o\u0340", "ñò"},                // the grave tone mark is a plain grave
  };
  // The normalised name comes back from the same call that judges it, so what is checked here is
  // the text that would be stored.
  for (const Case& c : cases) EXPECT_EQ(ReviewDisplayName(c.typed).name, c.stored) << c.typed;
}

TEST(DisplayNames, CaseMapsBothWaysOverTheCoveredBlocks) {
  // Every letter of the covered blocks that has a case maps to its partner and back.
  int pairs = 0;
  // The range runs over capitals and small letters alike; a letter that is its own lower form is
  // skipped, so each pair is counted once, at its capital.
  for (char32_t c = 0x41; c <= 0x45F; ++c) {
    char32_t lower = LowerLetter(c);
    if (lower == c) continue;
    ++pairs;
    // U+0130, the dotted capital I, is the one exception to the round trip: it lowers to a plain
    // i, whose capital is the plain I.
    EXPECT_EQ(UpperLetter(lower), c == 0x130 ? U'I' : c) << std::hex << unsigned(c);
  }
  EXPECT_EQ(pairs, 26 + 30 + 63 + 33 + 48) << "A-Z, Latin-1, Extended-A, Greek, Cyrillic";
  // Letters without a one-letter capital in the covered blocks come back unchanged.
  EXPECT_EQ(UpperLetter(U'ß'), U'ß');
  // This mapping goes one way. The loop above cannot reach it, because a small letter lowers to
  // itself and is skipped there.
  EXPECT_EQ(UpperLetter(0x3C2), 0x3A3u) << "final sigma";
}

TEST(DisplayNames, LookAlikesShareASkeleton) {
  const char* angel[] = {"Ángel",      "angel",      "ANGEL",      "A\u0301ngel",
                         "\u0430ngel", "Áng\u0435l", "\u0391ngel", "Ange\u0142"};
  // The spellings mix accents, case, a decomposed accent, Cyrillic and Greek letters and a stroked
  // l; all must meet in one key, or a look-alike of a taken name could be registered.
  for (const char* n : angel) EXPECT_EQ(DisplayNameSkeleton(n), "angel") << n;
  EXPECT_EQ(DisplayNameSkeleton("Ñandú"), "nandu");
  EXPECT_EQ(DisplayNameSkeleton("Straße Œuvre"), "strasse oeuvre");
  EXPECT_EQ(DisplayNameSkeleton("Arnold"), DisplayNameSkeleton("Amold")) << "rn reads as m";
  // A space counts as part of the name, so joining two words makes a different key.
  EXPECT_NE(DisplayNameSkeleton("Ana Beto"), DisplayNameSkeleton("AnaBeto"));
  EXPECT_NE(DisplayNameSkeleton("Ana1"), DisplayNameSkeleton("Anal")) << "digits stay digits in names";
  // Invalid UTF-8 gives an empty key instead of a partial one.
  EXPECT_EQ(DisplayNameSkeleton("\xC3"), "");
  // Unlike the skeleton, the word fold reads digits as letters, here 4 as a.
  EXPECT_EQ(WordFold("\u0420UT4"), "puta") << "Cyrillic capital er, a digit for a letter, case";
  // A 1 can stand for i or l, so each one doubles the readings: two of them give four, expected in
  // this exact order.
  std::vector<std::string> readings = WordReadings("cu1o 1mbecil");
  EXPECT_EQ(readings, (std::vector<std::string>{"cuio imbecil", "cuio lmbecil", "culo imbecil", "culo lmbecil"}));
}

TEST(DisplayNames, TheTableOfAcceptedAndRefusedNames) {
  // The refusal is compared exactly, so a name refused for the wrong reason fails too.
  for (const auto& c : testing::DisplayNameCases())
    EXPECT_EQ(ReviewDisplayName(c.name).refusal, c.refusal) << c.why << ": " << c.name;
}

TEST(GameDates, UseTheGamesShape) {
  // The timestamp is 10:00 UTC on day 20519; UtcDay drops the ten hours, and month and day are
  // written without leading zeros.
  EXPECT_EQ(GameDate(UtcDay(1772877600000LL)), "2026.3.7");
  EXPECT_TRUE(IsGameDate("2024.3.7"));
  EXPECT_FALSE(IsGameDate("2024-03-07"));
  // An empty month between the dots is refused.
  EXPECT_FALSE(IsGameDate("2024..7"));
}

// Boards of past days were played by these: the function must never change.
TEST(DailyChallenges, AreAFixedFunctionOfTheUtcDay) {
  struct Case {
    std::int64_t utcDay;
    const char* date;
    std::uint32_t seed;
    int world;
  };
  // Seeds and worlds are pinned as literals, so a change to the function shows here even if it is
  // consistent with itself.
  for (const Case& c : {Case{0, "1970.1.1", 2065550767u, 0}, Case{20519, "2026.3.7", 4085799741u, 1},
                        Case{20821, "2027.1.3", 507323042u, 0}, Case{20822, "2027.1.4", 4106829047u, 1},
                        Case{21243, "2028.2.29", 3960513764u, 1}}) {
    DailyChallenge d = DailyChallengeOf(c.utcDay);
    EXPECT_EQ(d.seed, c.seed) << c.date;
    EXPECT_EQ(d.world, c.world) << c.date;
    EXPECT_EQ(DailyBoardName(c.utcDay), std::string("daily.") + c.date);
    // The board name must lead back to the day it was made from.
    EXPECT_EQ(DailyBoardDay(DailyBoardName(c.utcDay)), c.utcDay);
  }
  // Over a month every world comes up, and no two days share a seed.
  std::set<std::uint32_t> seeds;
  std::set<int> worlds;
  // The range is half-open: days 20821 to 20850, thirty in all, so thirty distinct seeds mean none
  // repeats.
  for (std::int64_t day = 20821; day < 20851; ++day) {
    seeds.insert(DailyChallengeOf(day).seed);
    worlds.insert(DailyChallengeOf(day).world);
  }
  EXPECT_EQ(seeds.size(), 30u);
  EXPECT_EQ(worlds, (std::set<int>{0, 1, 2}));
}

TEST(LeaderboardIndex, AroundStaysFullAtBothEnds) {
  LeaderboardIndex index;
  // Scores fall from 1000 to 981, so player i stands at position i; the last argument numbers the
  // changes in order.
  for (int i = 0; i < 20; ++i) index.Put("p" + std::to_string(i), 1000 - i, i + 1);
  struct Case {
    int player, count, first;
  };
  // The window centres on the player with (count - 1) / 2 rows above: p10 with 5 starts at 8, with
  // 4 at 9. Near an end it slides instead of shrinking: p1 would start at -1 and starts at 0, p19
  // would start at 17 and starts at 15. A count of 50 gives all 20 rows.
  for (Case c : {Case{0, 5, 0}, Case{1, 5, 0}, Case{10, 5, 8}, Case{10, 4, 9}, Case{19, 5, 15}, Case{3, 50, 0}}) {
    auto rows = index.Around("p" + std::to_string(c.player), c.count);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().position, c.first) << c.player << "/" << c.count;
    EXPECT_EQ(rows.size(), std::size_t(std::min(c.count, 20)));
  }
  // Change 100 is newer than p19's first one, 20, so the score is replaced and the last player
  // moves to the top.
  index.Put("p19", 2000, 100);
  EXPECT_EQ(index.PositionOf("p19"), 0);
  index.Put("p19", 5, 50);  // an older change arriving late is ignored
  EXPECT_EQ(index.PositionOf("p19"), 0);
  EXPECT_TRUE(index.Around("nobody", 5).empty());
}

TEST(RateLimiter, RefillsOverTime) {
  // Two calls pass at once and the third is refused. By time 500 exactly one more has been
  // refilled, and "b" has an allowance of its own.
  RateLimiter limiter(2, 2);
  EXPECT_TRUE(limiter.Allow("a", 0));
  EXPECT_TRUE(limiter.Allow("a", 0));
  EXPECT_FALSE(limiter.Allow("a", 0));
  EXPECT_TRUE(limiter.Allow("b", 0));
  EXPECT_TRUE(limiter.Allow("a", 500));
  EXPECT_FALSE(limiter.Allow("a", 500));
  // With both settings at zero a call passes, where an empty allowance would refuse it.
  RateLimiter off(0, 0);
  EXPECT_TRUE(off.Allow("a", 0));
}

}  // namespace
}  // namespace zupi::backend
