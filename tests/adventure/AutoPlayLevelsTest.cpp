// Every level can be finished: the game as --autoplay runs it (the demo
// player, and its help with the tutorial pop-ups) climbs each of the ten to
// its finish and comes back to the map. bench/adventure_autoplay.sh plays
// them on many seeds and prints a table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/App.h"
#include "profile/ProfsAndPrefs.h"
#include "support/EngineFixture.h"

namespace {

TEST(AdventureAutoplayTest, TheDemoPlayerFinishesEveryLevel) {
  for (int level = 1; level <= 10; ++level) {
    zupi::ProfsAndPrefs::ResetToStartValues();
    std::string dir = testsupport::MakeTempDir();
    engine::CommandLine cl = testsupport::HeadlessAutoplay("AdventureLevel" + std::to_string(level), 45.0,
                                                           static_cast<uint32_t>(level), dir);
    ASSERT_EQ(engine::RunApp(cl), 0);
    std::ifstream in(cl.summaryFile);
    nlohmann::json s = nlohmann::json::parse(in);
    int stars = -1;
    for (const auto& e : s["profile"]["unblockedWorldLevels"])
      if (e[0] == 1 && e[1] == level) stars = e[2];
    EXPECT_GE(stars, 1) << "level " << level << " not finished: best height " << s["maxY"] << ", deaths "
                        << s["deaths"].dump();
    EXPECT_EQ(s["scenesLoaded"].back(), "AdventureMain") << level;
    std::filesystem::remove_all(dir);
  }
  zupi::ProfsAndPrefs::ResetToStartValues();
}

}  // namespace
