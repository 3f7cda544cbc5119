// The run summary the executable writes with --summary, after an autoplay run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/App.h"
#include "platform/KeyValueStore.h"
#include "profile/ProfsAndPrefs.h"
#include "support/EngineFixture.h"

namespace {

TEST(SummaryTest, AutoplayRunWritesEveryKeyAndTheProfile) {
  std::string dir = testsupport::MakeTempDir();
  engine::CommandLine cl = testsupport::HeadlessAutoplay("LevelAutoGenerator", 6.0, 7, dir);
  ASSERT_EQ(engine::RunApp(cl), 0);

  std::ifstream in(cl.summaryFile);
  nlohmann::json s = nlohmann::json::parse(in);
  for (const char* key : {"scene", "seed", "seconds", "frames", "maxY", "points", "landings", "deaths", "scenesLoaded",
                          "frameMs", "profile"})
    EXPECT_TRUE(s.contains(key)) << key;
  EXPECT_EQ(s["scene"], "LevelAutoGenerator");
  EXPECT_EQ(s["seed"], 7);
  EXPECT_EQ(s["frames"], 360);
  EXPECT_GT(s["maxY"].get<float>(), 2.f) << "the demo player climbs";
  EXPECT_GT(s["landings"].get<int>(), 2);
  EXPECT_EQ(s["scenesLoaded"][0], "LevelAutoGenerator");
  EXPECT_TRUE(s["frameMs"]["update"].contains("p99"));
  for (const char* field : {"maxPoints", "currentDiamantitos", "playerName", "unblockedWorldLevels",
                            "numEnemyesKilledInLevel", "sky_BeginNightMeters", "m_isLoginOk", "skinSelected"})
    EXPECT_TRUE(s["profile"].contains(field)) << field;
  std::filesystem::remove_all(dir);
}

// A run's end as the summary tells it matches what the run saved: every
// death is named (the fan's throw at the screen too, which never marks the
// hero dead), and the points are those of the profile in the store,
// including what was scored in the frame he died.
TEST(SummaryTest, RunEndsMatchTheStore) {
  struct Case {
    const char* scene;
    uint32_t seed;
  } cases[] = {{"ForestLevelAutoGenerator", 4},
               {"ForestLevelAutoGenerator", 5},
               {"ForestLevelAutoGenerator", 9},
               {"ExeWorldLevelAutoGenerator", 1},
               {"LevelAutoGenerator", 2}};
  std::set<std::string> causes;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " seed " + std::to_string(c.seed));
    zupi::ProfsAndPrefs::ResetToStartValues();
    std::string dir = testsupport::MakeTempDir();
    engine::CommandLine cl = testsupport::HeadlessAutoplay(c.scene, 120.0, c.seed, dir);
    ASSERT_EQ(engine::RunApp(cl), 0);
    nlohmann::json s = nlohmann::json::parse(std::ifstream(cl.summaryFile));
    std::string why;
    nlohmann::json store = nlohmann::json::parse(engine::KeyValueStore::DumpFolder(dir, why).value_or("{}"));
    if (s["scenesLoaded"].back() == "MainMenu") {
      ASSERT_EQ(s["deaths"].size(), 1u) << "a run that ended names its death";
      causes.insert(s["deaths"][0].get<std::string>());
      EXPECT_EQ(s["points"], store["currentPoints"]);
    }
    std::filesystem::remove_all(dir);
  }
  EXPECT_TRUE(causes.count("ventilator")) << "no fan death among the cases: pick another seed";
  zupi::ProfsAndPrefs::ResetToStartValues();
}

}  // namespace
