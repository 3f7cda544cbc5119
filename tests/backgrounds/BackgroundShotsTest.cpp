// The three run scenes drawn headless at heights 0, 150, 250 and 450 with a
// night from 100 to 200: the sky must darken with height in every world.
// The frames are written to /tmp/zupi-bkg-<world>-<height>.png for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "backgrounds/SpriteTrailRenderer.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "support/GameFixture.h"

using namespace engine;
using zupi::ProfsAndPrefs;

namespace {

class BackgroundShotsTest : public testsupport::GameTest {
 protected:
  Renderer* renderer = nullptr;
  void SetUp() override {
    GameTest::SetUp();
    RendererOptions o;
    o.headless = true;
    renderer = &eng->AddSystem<Renderer>(o);
    renderer->SetDrawEveryFrame(false);
  }
  static float Luminance(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
  // Median brightness over a grid: the sky is most of the picture.
  float SkyBrightness() {
    std::vector<float> v;
    for (int y = 20; y < 960; y += 47)
      for (int x = 15; x < 540; x += 45) v.push_back(Luminance(renderer->ReadPixel(x, y)));
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  }
  // The hero is carried up (no physics here), swaying so that his trail shows.
  void ClimbTo(GameObject* hero, float height, float speed) {
    for (int settle = 0; settle < 20;) {
      Vector3 p = hero->transform().position();
      float y = std::min(height, p.y + speed * dt);
      settle += y >= height;
      hero->transform().SetPosition({0.9f * std::sin(Time::time() * 5.f), y, p.z});
      Step();
    }
  }
};

TEST_F(BackgroundShotsTest, EachWorldsSkyTurnsFromDayToNightToSpace) {
  const char* worlds[][2] = {
      {"LevelAutoGenerator", "city"}, {"ForestLevelAutoGenerator", "forest"}, {"ExeWorldLevelAutoGenerator", "fair"}};
  for (auto& w : worlds) {
    ASSERT_TRUE(eng->LoadSceneNow(w[0])) << w[0];
    ProfsAndPrefs::sky_BeginNightMeters = 100;
    ProfsAndPrefs::sky_EndNightMeters = 200;
    GameObject* hero = world().FindWithTag("Player");
    ASSERT_NE(hero, nullptr);
    // Carried, not playing: no tilt, no falls, no end of run.
    if (auto* input = hero->GetComponentByName("AcelerometerInput")) input->SetEnabled(false);
    if (auto* body = hero->GetComponent<Rigidbody2D>()) body->simulated = false;
    hero->transform().SetPosition({0, 0, 0});
    Step(90);
    std::vector<float> brightness;
    for (float h : {0.f, 150.f, 250.f, 450.f}) {
      if (h == 250)  // immune from here on: the rainbow trail follows him
        if (auto* trail = hero->GetComponent<zupi::SpriteTrailRenderer>()) trail->SetEnabled(true);
      ClimbTo(hero, h, 12);
      renderer->RequestDraw();
      Step();
      ASSERT_EQ(SceneManager::ActiveSceneName(), w[0]);
      brightness.push_back(SkyBrightness());
      std::string file = std::string("/tmp/zupi-bkg-") + w[1] + "-" + std::to_string(static_cast<int>(h)) + ".png";
      EXPECT_TRUE(renderer->SaveScreenshot(file));
    }
    EXPECT_GT(brightness[0], 0.45f) << w[1];
    EXPECT_LT(brightness[1], brightness[0] - 0.2f) << w[1];
    EXPECT_LT(brightness[3], 0.2f) << w[1];
  }
}

}  // namespace

namespace {

TEST_F(BackgroundShotsTest, DrunkPassSwaysTheWholePictureWhileEnabled) {
  ASSERT_TRUE(eng->LoadSceneNow("LevelAutoGenerator"));
  Step(30);
  auto row = [&] {
    std::vector<Color> r;
    for (int x = 0; x < 540; x += 3) r.push_back(renderer->ReadPixel(x, 300));
    return r;
  };
  Time::SetTimeScale(0);  // the world holds still; the pass runs on real time
  renderer->RequestDraw();
  Step();
  std::vector<Color> plain = row();
  renderer->RequestDraw();
  eng->RunFrames(1, 0.2f);
  ASSERT_EQ(row(), plain);
  Component* drunk = world().Find("/Main Camera/DrunkEffect")->GetComponentByName("DrunkImageEffect");
  ASSERT_NE(drunk, nullptr);
  drunk->SetEnabled(true);
  renderer->RequestDraw();
  eng->RunFrames(1, 0.2f);  // far enough along the wave to move every row
  EXPECT_NE(row(), plain);
  renderer->SaveScreenshot("/tmp/zupi-bkg-drunk.png");
}

}  // namespace

namespace {

// The sky is one tile repeated as the view climbs. Where two repeats meet no
// row may show through lighter than the rows around it, across the screen.
TEST_F(BackgroundShotsTest, NoSeamLineAcrossTheSky) {
  const char* worlds[] = {"LevelAutoGenerator", "ForestLevelAutoGenerator", "ExeWorldLevelAutoGenerator"};
  for (const char* w : worlds) {
    ASSERT_TRUE(eng->LoadSceneNow(w)) << w;
    GameObject* hero = world().FindWithTag("Player");
    if (auto* input = hero->GetComponentByName("AcelerometerInput")) input->SetEnabled(false);
    if (auto* body = hero->GetComponent<Rigidbody2D>()) body->simulated = false;
    for (float h : {5.f, 9.f, 13.f, 17.f}) {
      ClimbTo(hero, h, 12);
      renderer->RequestDraw();
      Step();
      std::vector<std::vector<float>> lum(960);
      for (int y = 0; y < 960; ++y)
        for (int x = 15; x < 540; x += 30) lum[static_cast<size_t>(y)].push_back(Luminance(renderer->ReadPixel(x, y)));
      for (size_t y = 1; y + 1 < lum.size(); ++y) {
        int lighter = 0;
        for (size_t i = 0; i < lum[y].size(); ++i)
          lighter += lum[y][i] > lum[y - 1][i] + 0.02f && lum[y][i] > lum[y + 1][i] + 0.02f;
        EXPECT_LT(lighter, static_cast<int>(lum[y].size() * 3 / 4)) << w << " at height " << h << ", row " << y;
      }
    }
  }
}

}  // namespace
