// The pause panel drawn headless: its dimmer darkens the whole screen, the
// corners too, and a pickup's "+5" is under it.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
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

// Every window the run opens over its heads-up display (pause, continue
// offer, points) is drawn after the pieces a taken Diamantito sends flying.
TEST_F(PauseShotTest, TheWindowsOfTheRunCoverAPickupsPieces) {
  ASSERT_TRUE(eng->LoadSceneNow("LevelAutoGenerator"));
  Step(20);
  zupi::ProfsAndPrefs::numDiamonsCollectedInLevel += 5;
  Step(2);
  GameObject* hud = world().FindWithTag("GameCanvasHud");
  hud->GetComponent<zupi::GameHUD>()->PauseStartToggle();
  renderer->RequestDraw();
  Step();
  renderer->SaveScreenshot(::testing::TempDir() + "zupi-pause-over-pieces.png");
  const std::string windows[] = {"/CanvasHUD/BlockingPanel", "/CanvasHUD/panelHUD/modalWindowContinue",
                                 "/CanvasHUD/panelHUD/advPointModal", "/CanvasHUD/panelHUD/endlessPointModal"};
  for (const std::string& w : windows) world().Find(w)->SetActive(true);
  std::vector<std::string> drawn;  // objects with a picture or a text, in drawing order
  hud->GetComponent<Canvas>()->Walk([&](GameObject* o, const UiWalkState&) {
    if (!o->GetComponents<Graphic>().empty()) drawn.push_back(o->path());
  });
  // The templates are inactive: what is drawn under these names are the clones.
  auto isPiece = [](const std::string& p) {
    std::string name = p.substr(p.rfind('/') + 1);
    return name == "FloatPlus" || name == "Sparkle";
  };
  ASSERT_EQ(std::count_if(drawn.begin(), drawn.end(), isPiece), 6);  // the "+5" and five sparkles
  const size_t lastPiece =
      static_cast<size_t>(std::find_if(drawn.rbegin(), drawn.rend(), isPiece).base() - drawn.begin()) - 1;
  for (const std::string& w : windows) {
    auto first = std::find_if(drawn.begin(), drawn.end(), [&](const std::string& p) { return p.rfind(w, 0) == 0; });
    ASSERT_NE(first, drawn.end()) << w;
    EXPECT_GT(static_cast<size_t>(first - drawn.begin()), lastPiece) << w << " is drawn under a piece";
  }
}

}  // namespace
