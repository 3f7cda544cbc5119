// The broken-screen overlay's timing, the cracked background's hiding of the
// level, the Ferris wheel's cabins, and the sprite trail's ghosts.
#include <gtest/gtest.h>

#include <map>

#include "backgrounds/FilageVFX.h"
#include "backgrounds/InGameBKGFilage.h"
#include "backgrounds/NoriaScript.h"
#include "backgrounds/SpriteTrailObject.h"
#include "backgrounds/SpriteTrailRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/SpriteRenderer.h"
#include "support/GameFixture.h"

using namespace engine;
using zupi::SpriteTrailObject;
using zupi::SpriteTrailRenderer;

namespace {

// Checks the screen effects by building small scenes from JSON, running frames and reading
// renderers, transforms and active states. The cracked glass and cracked background are switched
// on and off by direct calls, while the wheel and the trail run on their own as frames pass.
// Ghosts are pooled and reused, so the trail tests tell a live one from an idle one by its state
// and not by whether the object exists. Trail builds an owner with the given fields laid over the
// defaults.
class ScreenEffectsTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Camera(0);
  }
  // The true argument brings in inactive objects too; the idle pool and the inactive prototype
  // would otherwise be missing from the counts.
  std::vector<SpriteTrailObject*> Ghosts() { return world().FindObjectsOfType<SpriteTrailObject>(true); }
  // A ghost counts only if it is alive and also active in the hierarchy. The optional argument
  // leaves out one object, used for the prototype.
  int AliveGhosts(const SpriteTrailObject* except = nullptr) {
    int n = 0;
    for (auto* g : Ghosts())
      if (g != except && g->isAlive() && g->gameObject()->activeInHierarchy()) ++n;
    return n;
  }
  SpriteTrailRenderer* Trail(const char* fields) {
    Json j = Json::parse(R"({"name": "Owner", "components": [
        {"type": "SpriteRenderer", "sprite": "zupi/vizirVivurIdle_0", "sortingOrder": 10},
        {"type": "SpriteTrailRenderer"}]})");
    // Index 1 is the trail component, so the order of the components in the JSON above must stay
    // as it is.
    j["components"][1].update(Json::parse(fields));
    return BuildAndWake(world(), j)[0]->GetComponent<SpriteTrailRenderer>();
  }
};

// Goes through showing at once, showing after a delay, and hiding during the delay. The glass is
// built with alpha 0, so showing it has to raise the alpha as well as enable the renderer.
TEST_F(ScreenEffectsTest, CrackOverlayFlickersAfterItsDelayAndHides) {
  Build(R"([{"name": "Filage", "components": [{"type": "FilageVFX"}], "children": [{"name": "Crack",
             "components": [{"type": "SpriteRenderer", "sprite": "fx/cristal_roto", "color": [1, 1, 1, 0]}]}]}])");
  auto* filage = world().Find("Filage")->GetComponent<zupi::FilageVFX>();
  auto* glass = world().Find("/Filage/Crack")->GetComponent<SpriteRenderer>();
  EXPECT_FALSE(glass->enabled());

  filage->ShowFilage(0);
  Step(3);
  EXPECT_TRUE(filage->IsFilageOn());
  EXPECT_TRUE(glass->enabled());
  EXPECT_EQ(glass->color.a, 1);
  Vector3 p = world().Find("Filage")->transform().position();
  // The overlay may land anywhere within 0.25 sideways and 0.35 up or down, so only the bounds are
  // checked; its z is fixed.
  EXPECT_LE(std::fabs(p.x), 0.25f);
  EXPECT_LE(std::fabs(p.y), 0.35f);
  EXPECT_EQ(p.z, 10);
  filage->HideFilage();
  Step();
  EXPECT_FALSE(filage->IsFilageOn());
  EXPECT_FALSE(glass->enabled());

  // The two readings fall at about 0.25 and 0.35 seconds, on either side of the 0.3 delay.
  filage->ShowFilage(0.3f);
  RunFor(0.25f);
  EXPECT_FALSE(glass->enabled());
  RunFor(0.1f);
  EXPECT_TRUE(glass->enabled());
  // Hidden during the wait, it stays hidden.
  filage->HideFilage();
  filage->ShowFilage(0.3f);
  RunFor(0.1f);
  filage->HideFilage();
  // Runs to about 0.6 seconds after the call, well past the 0.3 delay, so a show that was still
  // pending would have appeared by now.
  RunFor(0.5f);
  EXPECT_FALSE(glass->enabled());
}

// Drawing the crack deactivates objects tagged enemy, platformGroup and bkgElement but leaves the
// player, and hiding it must reactivate the same objects. With UseFilage off, the draw call has to
// leave everything alone.
TEST_F(ScreenEffectsTest, CrackedBackgroundHidesTheLevelAndBringsBackWhatItHid) {
  Build(R"([{"name": "Bkg", "components": [{"type": "MeshFilter", "mesh": "Quad"},
              {"type": "MeshRenderer", "material": "bkg_crack"}, {"type": "InGameBKGFilage"}]},
            {"name": "Enemy", "tag": "enemy"}, {"name": "Group", "tag": "platformGroup"},
            {"name": "Cloud", "tag": "bkgElement"}, {"name": "Hero", "tag": "Player"}])");
  Step();
  auto* crack = world().Find("Bkg")->GetComponent<zupi::InGameBKGFilage>();
  crack->DrawFillage();  // UseFilage is off: nothing
  EXPECT_FALSE(crack->IsActive());
  EXPECT_TRUE(world().Find("/Enemy")->activeSelf());

  crack->UseFilage = true;
  crack->DrawFillage();
  RunFor(1);
  EXPECT_TRUE(world().Find("Bkg")->GetComponent<MeshRenderer>()->enabled());
  for (const char* n : {"/Enemy", "/Group", "/Cloud"}) EXPECT_FALSE(world().Find(n)->activeSelf()) << n;
  EXPECT_TRUE(world().Find("/Hero")->activeSelf());
  // The crack texture creeps by only -0.01 in the second that has run, which shows that it moves
  // while active.
  EXPECT_NEAR(world().Find("Bkg")->GetComponent<MeshRenderer>()->material().mainTextureOffset().y, -0.01f, 1e-3);

  crack->HideFillage(true);
  EXPECT_FALSE(world().Find("Bkg")->GetComponent<MeshRenderer>()->enabled());
  for (const char* n : {"/Enemy", "/Group", "/Cloud"}) EXPECT_TRUE(world().Find(n)->activeSelf()) << n;
}

TEST_F(ScreenEffectsTest, FerrisCabinsHangUprightBelowTheirHangersWhileTheWheelTurns) {
  Build(R"([{"template": "bkg_ferris_wheel", "name": "Ferris", "position": [0, 0]}])");
  GameObject* wheel = world().Find("/Ferris/Wheel");
  float speed = wheel->GetComponent<zupi::NoriaScript>()->NoriaSpeed;
  Step(100);
  // The wheel turns by NoriaSpeed each frame, not each second, so 100 frames give 100 times the
  // speed.
  EXPECT_NEAR(wheel->GetComponent<zupi::NoriaScript>()->NoriaRotation, 100 * speed, 1e-3);
  ASSERT_EQ(wheel->children().size(), 8u);
  for (GameObject* cabin : wheel->children()) {
    EXPECT_NEAR(cabin->transform().rotation(), 0, 1e-3) << cabin->name;
    Vector3 hanger = cabin->transform().position(), car = cabin->FindChild("Car")->transform().position();
    EXPECT_NEAR(car.x, hanger.x, 1e-4);
    EXPECT_NEAR(car.y, hanger.y - 0.13f, 1e-4);
    // The hangers must stay on a circle of radius 1 around the hub, so levelling a cabin may not
    // shift it.
    EXPECT_NEAR(Vector2::Distance(hanger.xy(), wheel->transform().position().xy()), 1.f, 1e-3);
  }
}

// With default fields a ghost is born every 0.5 seconds and lives 1 second, so 600 frames give
// about 20 births and at most two alive together. A pool of three is therefore enough.
TEST_F(ScreenEffectsTest, TimedTrailMakesAGhostEveryHalfSecondThatLivesOneSecond) {
  Trail("{}");
  Step();
  std::vector<SpriteTrailObject*> start = Ghosts();
  ASSERT_EQ(start.size(), 4u);  // the prototype and a pool of three
  // Relies on the prototype coming first in the search result; the name check below catches a
  // change in that order.
  SpriteTrailObject* prototype = start[0];
  EXPECT_EQ(prototype->gameObject()->name, "SpriteTrailObject");
  int births = 0, maxAlive = 0;
  std::map<SpriteTrailObject*, float> bornAt;
  std::vector<float> lives;
  for (int frame = 0; frame < 600; ++frame) {
    Step();
    for (auto* g : Ghosts()) {
      if (g == prototype) continue;
      bool alive = g->isAlive() && g->gameObject()->activeInHierarchy();
      // A ghost is entered when it first looks alive and removed when it dies, so the same pooled
      // object counts as a new birth when it is reused.
      if (alive && !bornAt.count(g)) bornAt[g] = Time::time(), ++births;
      if (!alive && bornAt.count(g)) lives.push_back(Time::time() - bornAt[g]), bornAt.erase(g);
    }
    maxAlive = std::max(maxAlive, AliveGhosts(prototype));
  }
  EXPECT_NEAR(births, 20, 1);  // 10 s
  EXPECT_EQ(maxAlive, 2);
  EXPECT_EQ(Ghosts().size(), 4u);  // the pool never had to grow
  ASSERT_GT(lives.size(), 10u);
  // Birth and death are noticed only between frames, so a life may be off by one and a half
  // frames.
  for (float l : lives) EXPECT_NEAR(l, 1.f, 1.5f / 60);
  EXPECT_FALSE(prototype->gameObject()->activeSelf());
}

// An owner can be mirrored by flipX or by a negative x scale, and the ghost must copy whichever is
// used. Halfway through its 1 second life, shrinking from 1 to 0.5 gives 0.75, or -0.75 for the
// negative scale. The interval of 100 seconds keeps a second ghost from appearing.
TEST_F(ScreenEffectsTest, GhostOfAMirroredOwnerStaysMirroredWhileItShrinks) {
  struct Case {
    bool flipX;
    float scaleX;
  } cases[] = {{true, 1}, {false, -1}};
  for (const Case& c : cases) {
    SpriteTrailRenderer* trail = Trail(R"({"_endScale": [0.5, 0.5], "_timeBetweenTrailSpawn": 100})");
    // The mirroring is set before the first step, because the ghost made in that step takes its
    // look from the owner.
    trail->GetComponent<SpriteRenderer>()->flipX = c.flipX;
    trail->transform().SetLocalScale({c.scaleX, 1, 1});
    Step();
    SpriteTrailObject* ghost = nullptr;
    for (auto* g : Ghosts())
      if (g->isAlive()) ghost = g;
    ASSERT_NE(ghost, nullptr);
    auto* gr = ghost->GetComponent<SpriteRenderer>();
    EXPECT_EQ(gr->flipX, c.flipX);
    RunFor(0.5f);
    Vector3 s = ghost->transform().localScale();
    EXPECT_NEAR(s.x, c.scaleX * 0.75f, 0.02f);
    EXPECT_NEAR(s.y, 0.75f, 0.02f);
    EXPECT_GT(ghost->transform().position().z, trail->transform().position().z);  // behind its owner
    world().Destroy(trail->gameObject());
    // Leftover ghosts are removed along with the owner, since Ghosts searches the whole world and
    // the next case could pick up an old one.
    for (auto* g : Ghosts()) world().Destroy(g->gameObject());
    Step();
  }
}

TEST_F(ScreenEffectsTest, RainbowGhostRunsThroughTheSeventeenColoursBlueFirstAndFades) {
  Trail(R"({"_useSolidColors": true, "_rainbowMode": true, "_alphaUpdateOn": true,
            "_maxAlpha": 0.8, "_minAlpha": 0.2, "_timeBetweenTrailSpawn": 100})");
  Step();
  SpriteTrailObject* ghost = Ghosts()[0];
  auto* gr = ghost->GetComponent<SpriteRenderer>();
  ASSERT_TRUE(gr->sharedMaterial);
  EXPECT_EQ(gr->sharedMaterial->shader, "GUI/Text Shader");
  const auto& rainbow = SpriteTrailRenderer::_rainbowColors();
  ASSERT_EQ(rainbow.size(), 17u);
  // Compares red, green and blue only, because alpha fades meanwhile. A blend of two colours
  // matches no entry and gives -1, so the check in the loop also proves that the colours change in
  // steps.
  auto indexOf = [&](Color c) {
    for (size_t i = 0; i < rainbow.size(); ++i)
      if (std::fabs(rainbow[i].r - c.r) < 1e-4f && std::fabs(rainbow[i].g - c.g) < 1e-4f &&
          std::fabs(rainbow[i].b - c.b) < 1e-4f)
        return static_cast<int>(i);
    return -1;
  };
  std::vector<int> seen;
  float lastAlpha = 1;
  while (ghost->isAlive()) {
    int i = indexOf(gr->color);
    ASSERT_GE(i, 0);
    // Records a colour only when it changes. Seventeen entries numbered 0 to 16 then mean that
    // none was skipped, repeated or out of order.
    if (seen.empty() || seen.back() != i) seen.push_back(i);
    EXPECT_LE(gr->color.a, lastAlpha + 1e-5f);
    EXPECT_GE(gr->color.a, 0.2f - 1e-5f);
    lastAlpha = gr->color.a;
    Step();
  }
  ASSERT_EQ(seen.size(), 17u);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(seen[i], i);
  EXPECT_EQ(rainbow.front(), Color(0, 24 / 255.f, 1, 1));
  EXPECT_EQ(rainbow.back(), Color(1, 0, 173 / 255.f, 1));
}

// Here ghosts depend on distance travelled. While the trail is disabled the owner moves almost 6
// units in 60 frames, which must leave no ghost; that second is also long enough for one from the
// first step to die.
TEST_F(ScreenEffectsTest, TrailSpawnsOnlyWhileEnabled) {
  SpriteTrailRenderer* trail = Trail(R"({"_spawnType": 1, "_distanceBetweenTrailSpawn": 0.25})");
  Step();
  trail->SetEnabled(false);
  for (int i = 0; i < 60; ++i) {
    trail->transform().SetPosition({0, i * 0.1f, 0});
    Step();
  }
  EXPECT_EQ(AliveGhosts(), 0);
  trail->SetEnabled(true);
  int births = 0;
  for (int i = 0; i < 30; ++i) {
    int before = AliveGhosts();
    trail->transform().SetPosition({0, 6 + i * 0.1f, 0});
    Step();
    // A birth is seen as a rise in the live count. The 30 frames last half a second, less than a
    // ghost's life, so no death can hide a birth.
    births += AliveGhosts() > before;
  }
  EXPECT_EQ(births, 10);  // at once, then every 0.3 units: the first step past 0.25
}

}  // namespace
