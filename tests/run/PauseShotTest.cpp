// The pause panel drawn headless: its dimmer darkens the whole screen, the
// corners too, and the little menu hero is under it.
#include <gtest/gtest.h>

#include "platform/render/Renderer.h"
#include "platform/ui/UiSystem.h"
#include "run/GameHUD.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

class PauseShotTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    RendererOptions o;
    o.headless = true;
    renderer = &eng->AddSystem<Renderer>(o);
    // Frames are drawn only on request, so each reading of pixels needs RequestDraw and then a
    // Step before it.
    renderer->SetDrawEveryFrame(false);
  }
  float Luminance(int x, int y) {
    Color c = renderer->ReadPixel(x, y);
    // The usual brightness weights, adding up to 1, so a change of hue alone hardly counts as
    // darkening.
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  }
  Renderer* renderer = nullptr;
};

TEST_F(PauseShotTest, TheDimmerCoversTheCorners) {
  ASSERT_TRUE(eng->LoadSceneNow("LevelAutoGenerator"));
  Step(20);
  // One pixel in from each corner of the 540 by 960 picture, and its centre.
  const int spots[][2] = {{1, 1}, {538, 1}, {1, 958}, {538, 958}, {270, 480}};
  renderer->RequestDraw();
  Step();
  std::vector<float> before;
  // Read before the pause, as the reference for the same spots under the dimmer.
  for (auto& s : spots) before.push_back(Luminance(s[0], s[1]));
  world().FindWithTag("GameCanvasHud")->GetComponent<zupi::GameHUD>()->PauseStartToggle();
  renderer->RequestDraw();
  Step();
  renderer->SaveScreenshot("/tmp/zupi-pause.png");
  // Each spot must lose over 40 percent of its brightness: 0.5 has to fall below 0.3. A spot that
  // was black before could not pass.
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_LT(Luminance(spots[i][0], spots[i][1]), 0.6f * before[i]) << "at " << spots[i][0] << ", " << spots[i][1];
}

}  // namespace
