// The profile record: local rules, store encodings, load/save and the daily key.
#include <gtest/gtest.h>

#include "platform/KeyValueStore.h"
#include "profile/ProfsAndPrefs.h"
#include "support/EngineFixture.h"

using zupi::ProfsAndPrefs;
using zupi::WorldLevelStars;

namespace {

class ProfileTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ProfsAndPrefs::ResetToStartValues();
  }
  void TearDown() override {
    ProfsAndPrefs::ResetToStartValues();
    EngineTest::TearDown();
  }
};

TEST_F(ProfileTest, UpdateMaxPointsKeepsTheBestAndClearsTheRun) {
  struct Case {
    int current, max, wantMax;
  } cases[] = {{1200, 900, 1200}, {800, 900, 900}, {0, 0, 0}};
  for (auto c : cases) {
    ProfsAndPrefs::currentPoints = c.current;
    ProfsAndPrefs::maxPoints = c.max;
    ProfsAndPrefs::UpdateMaxPoints();
    EXPECT_EQ(ProfsAndPrefs::maxPoints, c.wantMax);
    EXPECT_EQ(ProfsAndPrefs::currentPoints, 0);
  }
}

TEST_F(ProfileTest, UnblockWorldLevelKeepsBestStarsAndIgnoresOutOfRange) {
  auto& list = ProfsAndPrefs::unblockedWorldLevels;
  list = {{1, 2, 0}, {1, 1, 3}};
  ProfsAndPrefs::UnblockWorldLevel(1, 2, 3);
  EXPECT_EQ(list, (std::vector<WorldLevelStars>{{1, 1, 3}, {1, 2, 3}}));
  for (int stars : {0, 2, 3}) ProfsAndPrefs::UnblockWorldLevel(1, 2, stars);
  EXPECT_EQ(list.size(), 2u);
  for (auto [w, l] : {std::pair{0, 1}, {99, 1}, {1, 0}, {1, 99}}) ProfsAndPrefs::UnblockWorldLevel(w, l, 1);
  EXPECT_EQ(list.size(), 2u);
  ProfsAndPrefs::UnblockWorldLevel(98, 98, 1);
  EXPECT_EQ(list.back(), (WorldLevelStars{98, 98, 1}));
  EXPECT_TRUE(ProfsAndPrefs::GetUnblockedLevelsWorld(2).empty());
  EXPECT_EQ(ProfsAndPrefs::GetUnblockedLevelsWorld(1).size(), 2u);
}

TEST_F(ProfileTest, InventoryItemsCopyPowerUpUsesIntoCounters) {
  engine::backend::ItemInstance beans;
  beans.ItemId = "Alubia";
  beans.RemainingUses = 4;
  ProfsAndPrefs::AddItemToInventory(beans);
  EXPECT_EQ(ProfsAndPrefs::numItemsBeans, 4);
  engine::backend::ItemInstance noUses;
  noUses.ItemId = "Alubia";
  ProfsAndPrefs::AddItemToInventory(noUses);
  EXPECT_EQ(ProfsAndPrefs::numItemsBeans, 4);
  EXPECT_TRUE(ProfsAndPrefs::HaveItemInIventory("Alubia"));
  EXPECT_FALSE(ProfsAndPrefs::HaveItemInIventory(""));
  EXPECT_FALSE(ProfsAndPrefs::GetInventoryItem("hat.none"));
  ProfsAndPrefs::numEnemyesKilledInLevel = 3;
  ProfsAndPrefs::SetNumDiamonsCollectedInLevel(10);
  EXPECT_EQ(ProfsAndPrefs::numEnemyesKilledInLevel, 3);
}

TEST_F(ProfileTest, ListEncodings) {
  EXPECT_EQ(ProfsAndPrefs::EncodeLevels({}), "");
  EXPECT_EQ(ProfsAndPrefs::EncodeLevels({{1, 1, 3}, {1, 2, 0}}), "1,1,3;1,2,0");
  struct LevelCase {
    const char* text;
    std::vector<WorldLevelStars> want;
  } levels[] = {
      {"", {}},
      {"1,1,3;1,2,0", {{1, 1, 3}, {1, 2, 0}}},
      {"1,1;2,2,2", {{2, 2, 2}}},
      {"1,x,3;2,2,2,9", {{2, 2, 2}}},
  };
  for (auto& c : levels) EXPECT_EQ(ProfsAndPrefs::DecodeLevels(c.text), c.want) << c.text;
  struct HatCase {
    const char* text;
    std::vector<int> want;
  } hats[] = {{"", {}}, {"7", {}}, {"7;", {7}}, {"3;x;5", {3, 5}}, {"12;4;", {12, 4}}};
  for (auto& c : hats) EXPECT_EQ(ProfsAndPrefs::DecodeHats(c.text), c.want) << c.text;
}

TEST_F(ProfileTest, SaveAndLoadUseTheKeysAndEncodings) {
  ProfsAndPrefs::currentPoints = 1200;
  ProfsAndPrefs::maxPoints = 900;
  ProfsAndPrefs::musicOn = true;
  ProfsAndPrefs::playerSpeed = 3;
  ProfsAndPrefs::playerName = "Zupi_abcdefgh";
  ProfsAndPrefs::currentDiamantitos = 55;
  ProfsAndPrefs::unblockedWorldLevels = {{1, 1, 3}, {1, 2, 0}};
  ProfsAndPrefs::dateTimeFirstRunVersion = 1767000000;
  ProfsAndPrefs::Save();
  engine::KeyValueStore& s = eng->store();
  EXPECT_EQ(s.GetInt("maxPoints"), 1200);
  EXPECT_EQ(s.GetInt("currentPoints"), 1200);
  EXPECT_EQ(s.GetInt("musicOn"), 1);
  EXPECT_EQ(s.GetString("unblockedWorldLevels"), "1,1,3;1,2,0");
  EXPECT_FALSE(s.HasKey("Hats"));  // read, never written
  s.SetString("Hats", "3;x;5");

  ProfsAndPrefs::ResetToStartValues();
  ProfsAndPrefs::Load();
  EXPECT_EQ(ProfsAndPrefs::maxPoints, 1200);
  EXPECT_TRUE(ProfsAndPrefs::musicOn);
  EXPECT_FALSE(ProfsAndPrefs::soundFxOn);
  EXPECT_EQ(ProfsAndPrefs::playerSpeed, 3);
  EXPECT_EQ(ProfsAndPrefs::playerName.value_or("?"), "Zupi_abcdefgh");
  EXPECT_EQ(ProfsAndPrefs::currentDiamantitos, 55);
  EXPECT_EQ(ProfsAndPrefs::unblockedWorldLevels.size(), 2u);
  EXPECT_EQ(ProfsAndPrefs::hats, (std::vector<int>{3, 5}));
  EXPECT_EQ(ProfsAndPrefs::dateTimeFirstRunVersion, 1767000000);
  // Loading starts a login; with no backend connection it fails at once.
  EXPECT_TRUE(ProfsAndPrefs::m_backendLogin);
  EXPECT_FALSE(ProfsAndPrefs::m_isLoginOk);
  EXPECT_FALSE(ProfsAndPrefs::attemptingToLogin);

  // With no name yet, Save keeps the stored one.
  ProfsAndPrefs::playerName.reset();
  ProfsAndPrefs::Save();
  EXPECT_EQ(s.GetString("playerName"), "Zupi_abcdefgh");
}

TEST_F(ProfileTest, FreshStoreLoadsZeroesAndEmpties) {
  ProfsAndPrefs::Load();
  EXPECT_EQ(ProfsAndPrefs::maxPoints, 0);
  EXPECT_FALSE(ProfsAndPrefs::musicOn);
  EXPECT_EQ(ProfsAndPrefs::playerName.value_or("none"), "");
  EXPECT_TRUE(ProfsAndPrefs::unblockedWorldLevels.empty());
}

TEST_F(ProfileTest, DailyKeyAndResetOncePerDay) {
  EXPECT_EQ(ProfsAndPrefs::DayKey(3, 7), "YY/03/07");
  EXPECT_EQ(ProfsAndPrefs::DayKey(12, 23), "YY/12/23");
  ProfsAndPrefs::numPlaysToday = 5;
  ProfsAndPrefs::DailyResetFor(3, 7);
  EXPECT_TRUE(ProfsAndPrefs::isFirstPlayOfTheDay);
  EXPECT_EQ(ProfsAndPrefs::numPlaysToday, 0);
  ProfsAndPrefs::isFirstPlayOfTheDay = false;
  ProfsAndPrefs::numPlaysToday = 2;
  ProfsAndPrefs::DailyResetFor(3, 7);  // same day: nothing
  EXPECT_FALSE(ProfsAndPrefs::isFirstPlayOfTheDay);
  EXPECT_EQ(ProfsAndPrefs::numPlaysToday, 2);
  ProfsAndPrefs::DailyResetFor(3, 8);
  EXPECT_TRUE(ProfsAndPrefs::isFirstPlayOfTheDay);
}

}  // namespace
