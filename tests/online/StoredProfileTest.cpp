// The executable loads the stored profile before its first scene, whichever
// scene that is, and logs in to the built-in service in the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/App.h"
#include "platform/KeyValueStore.h"
#include "support/EngineFixture.h"

namespace {

TEST(StoredProfileTest, ARunStartedDirectlyPlaysOnTheStoredProfile) {
  std::string dir = testsupport::MakeTempDir();
  {
    engine::KeyValueStore store(dir);
    store.SetInt("maxPoints", 9000);
    store.SetInt("currentDiamantitos", 40);
    store.SetString("playerName", "Ana");
    store.SetInt("musicOn", 1);
    store.SetInt("soundFxOn", 1);
    store.SetInt("improvedFire", 1);
    store.SetInt("playerSpeed", 2);
    store.SetInt("dateTimeFirstRunVersion", 1767000000);
  }
  // The demo player dies well within the 90 s on seed 6 (the menu is back at about 29 s).
  engine::CommandLine cl = testsupport::HeadlessAutoplay("LevelAutoGenerator", 90.0, 6, dir);
  ASSERT_EQ(engine::RunApp(cl), 0);

  std::ifstream in(cl.summaryFile);
  nlohmann::json s = nlohmann::json::parse(in);
  ASSERT_GE(s["scenesLoaded"].size(), 2u) << "the run ended and saved";
  EXPECT_TRUE(s["profile"]["m_isLoginOk"].get<bool>()) << "logged in to the built-in service";
  EXPECT_EQ(s["profile"]["sky_BeginNightMeters"], 100);
  EXPECT_TRUE(std::filesystem::exists(dir + "/backend.db"));

  engine::KeyValueStore store(dir);
  EXPECT_GE(store.GetInt("maxPoints"), 9000);
  EXPECT_GT(store.GetInt("currentDiamantitos"), 20) << "the stored balance, not a fresh profile's";
  EXPECT_EQ(store.GetString("playerName"), "Ana");
  EXPECT_EQ(store.GetInt("musicOn"), 1);
  EXPECT_EQ(store.GetInt("playerSpeed"), 2);
  std::filesystem::remove_all(dir);
}

}  // namespace
