// Helpers of the adventure tests: the map scene's buttons, restarting the
// process on the same saved profile.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "adventure/uiButtonWolrdLevel.h"
#include "platform/KeyValueStore.h"
#include "support/GameFixture.h"

namespace adventuretest {

class AdventureTest : public testsupport::GameTest {
 protected:
  static std::string ButtonPath(int level) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "/CanvasMap/Levels/Level%02d", level);
    return buf;
  }
  zupi::uiButtonWolrdLevel* Button(int level) {
    return world().Find(ButtonPath(level))->GetComponent<zupi::uiButtonWolrdLevel>();
  }
  // The stars every map button shows, level 1 first (-1 locked).
  std::vector<int> MapStars() {
    std::vector<int> out;
    for (int level = 1; level <= 10; ++level) out.push_back(Button(level)->stars);
    return out;
  }
  void OpenMap() {
    ASSERT_TRUE(eng->LoadSceneNow("AdventureMain"));
    Step(2);
  }
  // A new process on the same data folder: the profile comes back from the store.
  void Restart() {
    engine::EngineOptions opt = eng->options();
    eng.reset();
    eng = std::make_unique<engine::Engine>(opt);
    zupi::ProfsAndPrefs::ResetToStartValues();
    zupi::ProfsAndPrefs::Load();
  }
};

}  // namespace adventuretest
