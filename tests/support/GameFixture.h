// Scenes of the game built in code for tests: a main camera (540x960 screen),
// the hero, platforms; headless, fixed 1/60 s frames.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/Scene.h"
#include "platform/render/Screen.h"
#include "profile/ProfsAndPrefs.h"
#include "support/EngineFixture.h"

namespace testsupport {

class GameTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::SetSizeForTests(540, 960);
    zupi::ProfsAndPrefs::ResetToStartValues();
    zupi::ProfsAndPrefs::playerSpeed = 2;
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1);
    zupi::ProfsAndPrefs::ResetToStartValues();
    EngineTest::TearDown();
  }
  std::vector<engine::GameObject*> Build(const char* json) {
    return engine::BuildAndWake(world(), engine::Json::parse(json));
  }
  engine::GameObject* Camera(float y = 0) {
    engine::Json cam = {{"name", "Main Camera"},
                        {"tag", "MainCamera"},
                        {"position", {0, y, -10}},
                        {"components", {{{"type", "Camera"}, {"orthographicSize", 2.6666667}}}}};
    return engine::BuildAndWake(world(), cam)[0];
  }
};

}  // namespace testsupport
