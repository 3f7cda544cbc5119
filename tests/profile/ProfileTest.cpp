// The profile record: local rules, store encodings, load/save and the daily key.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/KeyValueStore.h"
#include "profile/ProfsAndPrefs.h"
#include "support/EngineFixture.h"

using zupi::ProfsAndPrefs;
using zupi::WorldLevelStars;

namespace {

// Exercises the profile's rules, its text encodings and its round trip through the key-value
// store. The profile is static state, so the fixture puts it back to start values before and after
// each test and takes the hooks out meanwhile. Storage tests set fields, call Save, inspect the
// engine's store, then reset and call Load, so that the values read back can only come from the
// store.
class ProfileTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ProfsAndPrefs::ResetToStartValues();
    // The copy has to be taken before the hooks are cleared on the next line, or TearDown would
    // have nothing to put back.
    installedHooks = ProfsAndPrefs::hooks;
    ProfsAndPrefs::hooks = {};  // the profile on its own, without the backend side
  }
  // The hooks and start values are restored while the engine is still up; the base class tears
  // down last.
  void TearDown() override {
    ProfsAndPrefs::hooks = installedHooks;
    ProfsAndPrefs::ResetToStartValues();
    EngineTest::TearDown();
  }
  // The hooks found at SetUp. They are static and outlive the fixture, so they are kept here for
  // TearDown.
  zupi::ProfileHooks installedHooks;
};

// A run of 1200 replaces a best of 900, while a run of 800 leaves 900 standing. The run's points
// go to 0 in each case, whether or not they were a record.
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
  // Deliberately out of order, with level 2 first: unblocking must raise its stars from 0 to 3 and
  // also leave the list sorted.
  list = {{1, 2, 0}, {1, 1, 3}};
  ProfsAndPrefs::UnblockWorldLevel(1, 2, 3);
  EXPECT_EQ(list, (std::vector<WorldLevelStars>{{1, 1, 3}, {1, 2, 3}}));
  // Unblocking the level again with fewer or equal stars must not add a second entry for it.
  for (int stars : {0, 2, 3}) ProfsAndPrefs::UnblockWorldLevel(1, 2, stars);
  EXPECT_EQ(list.size(), 2u);
  // World and level are each refused at 0 and at 99; the call below shows that 98 is still
  // accepted for both.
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
  // RemainingUses is left unset here, so the counter must keep the 4 from the first item rather
  // than drop to 0.
  engine::backend::ItemInstance noUses;
  noUses.ItemId = "Alubia";
  ProfsAndPrefs::AddItemToInventory(noUses);
  EXPECT_EQ(ProfsAndPrefs::numItemsBeans, 4);
  EXPECT_TRUE(ProfsAndPrefs::HaveItemInIventory("Alubia"));
  EXPECT_FALSE(ProfsAndPrefs::HaveItemInIventory(""));
  EXPECT_FALSE(ProfsAndPrefs::GetInventoryItem("hat.none"));
  // Setting the diamonds of the level must leave the kill counter alone.
  ProfsAndPrefs::numEnemyesKilledInLevel = 3;
  ProfsAndPrefs::SetNumDiamonsCollectedInLevel(10);
  EXPECT_EQ(ProfsAndPrefs::numEnemyesKilledInLevel, 3);
}

TEST_F(ProfileTest, ListEncodings) {
  EXPECT_EQ(ProfsAndPrefs::EncodeLevels({}), "");
  // World, level and stars are joined by commas and levels by semicolons, with no semicolon at the
  // end.
  EXPECT_EQ(ProfsAndPrefs::EncodeLevels({{1, 1, 3}, {1, 2, 0}}), "1,1,3;1,2,0");
  // Bad entries are skipped without losing the rest: "1,1" has too few fields and "1,x,3" a field
  // that is no number. Fields after the third are ignored, so "2,2,2,9" reads as 2,2,2.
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
  // A text with no semicolon at all yields nothing, so "7" is empty but "7;" gives 7. Once there
  // is a separator, the last entry needs none after it: "3;x;5" gives 3 and 5.
  struct HatCase {
    const char* text;
    std::vector<int> want;
  } hats[] = {{"", {}}, {"7", {}}, {"7;", {7}}, {"3;x;5", {3, 5}}, {"12;4;", {12, 4}}};
  for (auto& c : hats) EXPECT_EQ(ProfsAndPrefs::DecodeHats(c.text), c.want) << c.text;
}

TEST_F(ProfileTest, SaveAndLoadUseTheKeysAndEncodings) {
  // The run is ahead of the stored best, so Save must write 1200 as maxPoints. Unlike
  // UpdateMaxPoints it does not clear the run: currentPoints is stored as 1200 too.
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
  // Put in by hand, since Save does not write this key and Load would otherwise find no hats.
  s.SetString("Hats", "3;x;5");

  // Wipes the fields in memory, so that the checks after Load prove what the store held.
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

  // With no name yet, Save keeps the stored one.
  ProfsAndPrefs::playerName.reset();
  ProfsAndPrefs::Save();
  EXPECT_EQ(s.GetString("playerName"), "Zupi_abcdefgh");
}

TEST_F(ProfileTest, EveryStoredFieldKeepsTheKeyOfProfilesOnDevices) {
  // A profile as an earlier version left it: a renamed key would load as
  // empty, a key dropped from saving would be lost at the next save.
  engine::KeyValueStore& s = eng->store();
  // The counters hold different values, 2 to 10, so two fields with swapped keys would be noticed.
  const nlohmann::json stored = {{"isFirstPlayOfTheDay", 1},
                                 {"numPlaysToday", 2},
                                 {"maxPoints", 4},
                                 {"currentPoints", 3},
                                 {"musicOn", 1},
                                 {"soundFxOn", 1},
                                 {"improvedFire", 1},
                                 {"playerSpeed", 5},
                                 {"adventureModeOn", 1},
                                 {"playerName", "Zupi_ab"},
                                 {"currentDiamantitos", 6},
                                 {"numItemsBones", 7},
                                 {"numItemsBeans", 8},
                                 {"numItemsChocolat", 9},
                                 {"numItemsBubble", 10},
                                 {"unblockedWorldLevels", "1,2,3"},
                                 {"Hats", "4;5;"},
                                 {"ownedItems", "hat.pirata;compa.gato"},
                                 {"dateTimeFirstRunVersion", 1767000000},
                                 {"ghostOff", 1},
                                 {"logros", R"({"diamantitos":30,"earned":[{"at":1767000000,"id":"primera_partida",)"
                                            R"("kept":true}],"heights":{"2":120},"kills":4,"powerUps":{},"runs":2})"}};
  for (const auto& [key, value] : stored.items()) {
    // The store has separate setters for strings and integers; flags go in as the integer 1.
    if (value.is_string())
      s.SetString(key, value.get<std::string>());
    else
      s.SetInt(key, value.get<int64_t>());
  }
  ProfsAndPrefs::Load();
  using P = ProfsAndPrefs;
  EXPECT_TRUE(P::isFirstPlayOfTheDay && P::musicOn && P::soundFxOn && P::improvedFire && P::adventureModeOn &&
              P::ghostOff);
  EXPECT_EQ((std::vector<int>{P::numPlaysToday, P::maxPoints, P::currentPoints, P::playerSpeed, P::currentDiamantitos,
                              P::numItemsBones, P::numItemsBeans, P::numItemsChocolat, P::numItemsBubble}),
            (std::vector<int>{2, 4, 3, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(P::playerName.value_or("?"), "Zupi_ab");
  EXPECT_EQ(P::unblockedWorldLevels, (std::vector<WorldLevelStars>{{1, 2, 3}}));
  EXPECT_EQ(P::hats, (std::vector<int>{4, 5}));
  EXPECT_EQ(P::ownedItems, (std::vector<std::string>{"hat.pirata", "compa.gato"}));
  EXPECT_EQ(P::dateTimeFirstRunVersion, 1767000000);
  EXPECT_EQ(P::logros.runs, 2);
  EXPECT_EQ(P::logros.bestHeight.at(2), 120);
  // Stops the test here if the entry is missing, as the next line dereferences the pointer.
  ASSERT_NE(P::logros.Find("primera_partida"), nullptr);
  EXPECT_TRUE(P::logros.Find("primera_partida")->kept);

  // Empties the store, so that each key found afterwards was written by this Save.
  s.DeleteAll();
  ProfsAndPrefs::Save();
  nlohmann::json saved = nlohmann::json::parse(s.DumpJson());
  nlohmann::json expected = stored;
  expected.erase("Hats");  // read, never written
  // Compares the whole dump, so a missing key fails as surely as an extra one. The logros value is
  // compared as text, so its JSON must come back character for character.
  EXPECT_EQ(saved, expected);
}

TEST_F(ProfileTest, LoadAndANameChangeTellTheHooks) {
  // Static so that the hook lambdas can count without capturing anything; set to zero below
  // because statics keep their values between repeated runs.
  static int loads, names;
  loads = names = 0;
  ProfsAndPrefs::hooks = {.loaded = [] { ++loads; }, .nameChanged = [] { ++names; }};
  ProfsAndPrefs::Load();
  EXPECT_EQ(loads, 1);
  struct Step {
    std::optional<std::string> name;
    int wantNames;
  } steps[] = {{"Zupi_ab", 1}, {"Zupi_ab", 1}, {std::nullopt, 1}, {"Otro", 2}, {"Otro ", 3}};
  for (const Step& step : steps) {
    ProfsAndPrefs::playerName = step.name;
    ProfsAndPrefs::Save();
    EXPECT_EQ(names, step.wantNames) << step.name.value_or("none");
  }
  EXPECT_EQ(loads, 1) << "saving loads nothing";
}

TEST_F(ProfileTest, FreshStoreLoadsZeroesAndEmpties) {
  ProfsAndPrefs::Load();
  EXPECT_EQ(ProfsAndPrefs::maxPoints, 0);
  EXPECT_FALSE(ProfsAndPrefs::musicOn);
  // Load sets the name even when none is stored: the result is an empty string, not an unset
  // optional, which would give "none".
  EXPECT_EQ(ProfsAndPrefs::playerName.value_or("none"), "");
  EXPECT_TRUE(ProfsAndPrefs::unblockedWorldLevels.empty());
}

TEST_F(ProfileTest, DailyKeyAndResetOncePerDay) {
  // The arguments are month and day, padded to two digits; "YY" is literal text in the key.
  EXPECT_EQ(ProfsAndPrefs::DayKey(3, 7), "YY/03/07");
  EXPECT_EQ(ProfsAndPrefs::DayKey(12, 23), "YY/12/23");
  ProfsAndPrefs::numPlaysToday = 5;
  ProfsAndPrefs::DailyResetFor(3, 7);
  EXPECT_TRUE(ProfsAndPrefs::isFirstPlayOfTheDay);
  EXPECT_EQ(ProfsAndPrefs::numPlaysToday, 0);
  // Both values are moved away from what a reset would leave, so a second reset on the same day
  // would show.
  ProfsAndPrefs::isFirstPlayOfTheDay = false;
  ProfsAndPrefs::numPlaysToday = 2;
  ProfsAndPrefs::DailyResetFor(3, 7);  // same day: nothing
  EXPECT_FALSE(ProfsAndPrefs::isFirstPlayOfTheDay);
  EXPECT_EQ(ProfsAndPrefs::numPlaysToday, 2);
  ProfsAndPrefs::DailyResetFor(3, 8);
  EXPECT_TRUE(ProfsAndPrefs::isFirstPlayOfTheDay);
}

}  // namespace
