// The run summary the executable writes with --summary, after an autoplay run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/App.h"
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

}  // namespace
