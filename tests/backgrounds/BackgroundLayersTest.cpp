// Parallax layers, drifting decorations and their spawners, and the sky's
// day -> night -> space phases.
#include <gtest/gtest.h>

#include <set>

#include "backgrounds/BkgFloatingLandSpawner.h"
#include "backgrounds/BkgObjectScript.h"
#include "backgrounds/BkgObjectSpawner.h"
#include "backgrounds/InGameBackgroundLayers.h"
#include "backgrounds/InGameOffsetBkg.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/SpriteRenderer.h"
#include "support/GameFixture.h"

using namespace engine;
using zupi::BkgObjectScript;
using zupi::ProfsAndPrefs;

namespace {

// Gives each test a camera at height 0 that it moves by hand, then steps frames and reads
// positions back. Objects are built from JSON and woken, so their components start with the fields
// a scene would give them. The expected layer heights are worked out from how far the camera has
// climbed since the object was made.
class BackgroundTest : public testsupport::GameTest {
 protected:
  GameObject* cam = nullptr;
  void SetUp() override {
    GameTest::SetUp();
    cam = Camera(0);
  }
  // Only the camera moves here. Layers react during a frame, so a Step or RunFor has to follow
  // before any position is read.
  void MoveCamera(float y) { cam->transform().SetPosition({0, y, -10}); }
  float ScreenY(GameObject* o) { return Camera::main()->WorldToScreenPoint(o->transform().position()).y; }
  // Builds one layer at x 0 and z 5, in front of the camera at z -10, and returns it already
  // awake. Tests that expect it to be destroyed must hold it in a Ref, not in the plain pointer.
  GameObject* Layer(const char* name, float y, float depth, const char* sprite = "backgrounds/cloud_0") {
    Json j = {{"name", name},
              {"position", {0, y, 5}},
              {"components",
               {{{"type", "SpriteRenderer"}, {"sprite", sprite}},
                {{"type", "InGameBackgroundLayers"}, {"backgroundLayerDepth", depth}}}}};
    return BuildAndWake(world(), j)[0];
  }
  // Through a reference, which reads as none once the object is deleted.
  static bool Alive(const Ref<GameObject>& o) { return o && !o->markedForDestroy(); }
};

TEST_F(BackgroundTest, DepthSetsHowMuchALayerScrollsWithTheLevel) {
  GameObject* fixedOnScreen = Layer("d0", 1, 0);
  GameObject* withLevel = Layer("d1", 1, 1);
  GameObject* half = Layer("dHalf", 1, 0.5f);
  // One frame at camera height 0 comes first, so that the later positions measure the climb of 3
  // and nothing else.
  Step();
  float screenBefore = ScreenY(fixedOnScreen);
  MoveCamera(3);
  Step();
  // Depth 0 goes along with the camera, so it is compared on the screen. The other two are
  // compared in the world.
  EXPECT_NEAR(ScreenY(fixedOnScreen), screenBefore, 0.01f);
  EXPECT_NEAR(withLevel->transform().position().y, 1.f, 1e-4);
  // Half depth takes half of the climb: 1 + 3 * (1 - 0.5) = 2.5.
  EXPECT_NEAR(half->transform().position().y, 2.5f, 1e-4);
}

TEST_F(BackgroundTest, ADecorationMadeHighUpStartsWhereItsSpawnerPutIt) {
  MoveCamera(50);
  Step();
  Json j = {
      {"name", "cloud"},
      {"position", {0, 52, 5}},
      {"components", {{{"type", "SpriteRenderer"}, {"sprite", "backgrounds/cloud_0"}}, {{"type", "BkgObjectScript"}}}}};
  GameObject* cloud = BuildAndWake(world(), j)[0];
  auto* b = cloud->GetComponent<BkgObjectScript>();
  b->ReSet(BkgObjectScript::movementDir::none, 0.1f, 0.5f);
  Step();
  // Only the climb since the cloud was made may count. Were the camera's whole height of 50
  // counted, a depth of 0.5 would throw the cloud 25 units up in its first frame.
  EXPECT_NEAR(cloud->transform().position().y, 52.f, 1e-3);
  // After ReSet the depth is only known to lie in this range, so the last check reads it back
  // instead of assuming 0.5.
  EXPECT_GE(b->backgroundLayerDepth, 0.4f);
  EXPECT_LE(b->backgroundLayerDepth, 0.8f);
  MoveCamera(51);
  Step();
  // The camera climbed 1 unit since the cloud was made. At a depth of 0.6, for example, the cloud
  // moves up by 0.4 to 52.4.
  EXPECT_NEAR(cloud->transform().position().y, 52.f + 1 * (1 - b->backgroundLayerDepth), 1e-3);
}

TEST_F(BackgroundTest, ALayerIsDestroyedOnlyOnceWhollyBelowTheView) {
  // A tall picture whose centre is far below the bottom edge but whose top still shows.
  Ref<GameObject> tall = Layer("tall", -4.5f, 1, "backgrounds/sky_day_city");
  RunFor(2);
  // Proves the set-up: the centre is already under the bottom edge, so a rule that looked at the
  // centre alone would have destroyed the layer by now.
  ASSERT_LT(ScreenY(tall), -6);
  EXPECT_TRUE(Alive(tall));
  // Depth 1 keeps the picture still in the world, so this climb lowers it in the view by the full
  // 4 units and takes its top out of sight too.
  MoveCamera(4);
  RunFor(1);
  EXPECT_FALSE(Alive(tall));
}

TEST_F(BackgroundTest, DriftRuleNeverTakesAVisibleDecoration) {
  // A hidden decoration goes only if it can't drift into view. At x 2.5 the one moving right is
  // lost while the one moving left is still on its way in. Below the view it goes even without a
  // drift direction.
  struct Case {
    const char* name;
    float x, y;
    BkgObjectScript::movementDir dir;
    bool survives;
  } cases[] = {
      {"visibleRight", 0.5f, 0, BkgObjectScript::movementDir::right, true},
      {"visibleLeft", -0.5f, 0, BkgObjectScript::movementDir::left, true},
      {"hiddenPastRight", 2.5f, 0, BkgObjectScript::movementDir::right, false},
      {"hiddenComingInFromRight", 2.5f, 0, BkgObjectScript::movementDir::left, true},
      {"hiddenComingInFromLeft", -2.5f, 0, BkgObjectScript::movementDir::right, true},
      {"hiddenBelow", 0, -4, BkgObjectScript::movementDir::none, false},
  };
  // References, because some of these objects are deleted during the steps and the loop at the end
  // still asks about them. The order matches the cases, which are looked up by the same index.
  std::vector<Ref<GameObject>> made;
  for (const Case& c : cases) {
    Json j = {{"name", c.name},
              {"position", {c.x, c.y, 5}},
              {"components",
               {{{"type", "SpriteRenderer"}, {"sprite", "backgrounds/cloud_1"}}, {{"type", "BkgObjectScript"}}}}};
    GameObject* o = BuildAndWake(world(), j)[0];
    o->GetComponent<BkgObjectScript>()->ReSet(c.dir, 0.015f, 0.5f);
    made.push_back(o);
  }
  Step(3);
  for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(Alive(made[i]), cases[i].survives) << cases[i].name;
}

TEST_F(BackgroundTest, FirstFrameMakesAnIslandAndABranchBurstWithRightSideBranchesMirrored) {
  Build(R"([{"name": "Islands", "components": [{"type": "BkgFloatingLandSpawner",
              "landsToSpawn": ["@bkg_island_left", "@bkg_island_centre", "@bkg_island_right"]}]},
            {"name": "Branches", "components": [{"type": "BkgForestBranch",
              "objectsToSpawn": ["@bkg_branch_0", "@bkg_branch_1", "@bkg_branch_2"]}]}])");
  Step();
  GameObject* islands = world().Find("Islands");
  GameObject* branches = world().Find("Branches");
  ASSERT_EQ(islands->children().size(), 1u);
  // Searching backwards from position 0 can only match at the very start, so this is a test for
  // the prefix.
  EXPECT_EQ(islands->children()[0]->name.rfind("Land_", 0), 0u);
  ASSERT_GE(branches->children().size(), 1u);
  ASSERT_LE(branches->children().size(), 4u);
  // A slow climb gives the spawner many chances to add branches, so that both sides turn up in the
  // counts below.
  for (float y = 0; y < 40; y += 0.25f) {
    MoveCamera(y);
    Step();
  }
  int left = 0, right = 0;
  for (GameObject* b : branches->children()) {
    bool mirrored = b->GetComponentInChildren<SpriteRenderer>()->flipX;
    // The letter in the name is the opposite of the side of the screen: RamaR_ hangs at negative x
    // as drawn, RamaL_ at positive x and mirrored.
    if (b->name.rfind("RamaR_", 0) == 0) {
      ++left;
      EXPECT_LT(b->transform().position().x, 0);
      EXPECT_FALSE(mirrored);
    } else {
      ASSERT_EQ(b->name.rfind("RamaL_", 0), 0u) << b->name;
      ++right;
      EXPECT_GT(b->transform().position().x, 0);
      EXPECT_TRUE(mirrored);
    }
  }
  // Without these two counts the loop would also pass if one side had never been made.
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
}

TEST_F(BackgroundTest, IslandTemplateIsNotChosenTwiceInARowWithThreeOrMore) {
  // A draw that equals the last index moves on by one and wraps round: 1 after 1 of 3 gives 2, and
  // 2 after 2 of 3 gives 0. With two templates the repeat stands, and -1 is a last index that no
  // draw can equal.
  struct Case {
    int drawn, last, count, chosen;
  } cases[] = {{1, 1, 3, 2}, {2, 2, 3, 0}, {0, 2, 3, 0}, {1, 1, 2, 1}, {0, -1, 1, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(zupi::BkgFloatingLandSpawner::ChooseIndex(c.drawn, c.last, c.count), c.chosen)
        << c.drawn << " after " << c.last << " of " << c.count;

  Build(R"([{"name": "Islands", "components": [{"type": "BkgFloatingLandSpawner",
              "landsToSpawn": ["@bkg_island_left", "@bkg_island_centre", "@bkg_island_right"]}]}])");
  GameObject* islands = world().Find("Islands");
  std::vector<float> placements;  // each template hangs its picture at its own x
  for (float y = 0; y < 600; y += 1) {
    MoveCamera(y);
    Step();
    // An island that is marked but still listed must not be recorded again, or it would look like
    // the same template twice in a row.
    for (GameObject* c : islands->children())
      if (!c->markedForDestroy()) {
        placements.push_back(c->FindChild("Picture")->transform().localPosition().x);
        world().Destroy(c);  // keep the three-at-a-time cap out of the way
      }
  }
  ASSERT_GT(placements.size(), 60u);
  std::set<float> seen(placements.begin(), placements.end());
  // Three different values show that each template was used and that their x positions differ. The
  // comparison of neighbours below relies on both.
  EXPECT_EQ(seen.size(), 3u);
  for (size_t i = 1; i < placements.size(); ++i) EXPECT_NE(placements[i], placements[i - 1]) << i;
}

TEST_F(BackgroundTest, CloudsDriftAwayFromTheEdgeTheyStartAtAndStopForGood) {
  Build(R"([{"name": "Zupi", "tag": "Player"},
            {"name": "Clouds", "components": [{"type": "BkgObjectSpawner",
              "objectsToSpawn": ["@bkg_cloud_0", "@bkg_cloud_1", "@bkg_cloud_2"]}]}])");
  GameObject* hero = world().Find("Zupi");
  GameObject* clouds = world().Find("Clouds");
  std::set<int> checked;  // by id: a freed object's address comes back
  int fromRight = 0, fromElsewhere = 0;
  // Keep the hero just above the spawner's last height so it keeps trying.
  auto* spawner = clouds->GetComponent<zupi::BkgObjectSpawner>();
  // Runs until both kinds of cloud have been seen five times. The frame limit makes a spawner that
  // never delivers fail the checks below instead of hanging the test.
  for (int i = 0; i < 20000 && (fromRight < 5 || fromElsewhere < 5); ++i) {
    hero->transform().SetPosition({0, spawner->m_lastYPos + 0.5f, 0});
    spawner->m_lastYPos = std::min(spawner->m_lastYPos, 3.f);  // stay low: clouds made near the view
    Step();
    for (GameObject* c : clouds->children()) {
      // Each cloud is judged once, in the first frame it is seen, while its position still tells
      // where it started.
      if (!checked.insert(c->instanceId()).second) continue;
      auto* b = c->GetComponent<BkgObjectScript>();
      bool atRight = c->transform().position().x > 1.5f;
      (atRight ? fromRight : fromElsewhere) += 1;
      EXPECT_EQ(b->movementDirection,
                atRight ? BkgObjectScript::movementDir::left : BkgObjectScript::movementDir::right);
      EXPECT_EQ(c->name.rfind("Nube_", 0), 0u);
    }
  }
  EXPECT_GE(fromRight, 5);
  EXPECT_GE(fromElsewhere, 5);
  // The clouds of the last frame are already in the set, so the count taken next is complete and
  // any later growth means a new cloud.
  spawner->StopSpawning();
  size_t made = checked.size();
  // The hero is kept above the last height exactly as before, so only the stop can explain that no
  // cloud comes.
  for (int i = 0; i < 600; ++i) {
    hero->transform().SetPosition({0, spawner->m_lastYPos + 0.5f, 0});
    Step();
    for (GameObject* c : clouds->children()) checked.insert(c->instanceId());
  }
  EXPECT_EQ(checked.size(), made);
}

// Builds a sky wired by path to both spawners and the space picture, with a tagged player to
// follow. Tests set the night heights first, then move the hero with HeroAt and read the material,
// the space object and the spawners.
class SkyTest : public BackgroundTest {
 protected:
  GameObject* hero = nullptr;
  zupi::InGameOffsetBkg* sky = nullptr;
  void SetUp() override {
    BackgroundTest::SetUp();
    Build(R"([{"name": "Zupi", "tag": "Player"},
              {"name": "Islands", "components": [{"type": "BkgFloatingLandSpawner"}]},
              {"name": "Clouds", "components": [{"type": "BkgObjectSpawner"}]},
              {"name": "Space", "components": [{"type": "SpriteRenderer", "sprite": "backgrounds/space"}]},
              {"name": "Sky", "components": [{"type": "MeshFilter", "mesh": [3, 5.34]},
                {"type": "MeshRenderer", "material": "bkg_sky_city"},
                {"type": "InGameOffsetBkg", "SpaceBackgroundPlane": "/Space", "floatingSpawner": "/Islands",
                 "bkgObjectSpawner": "/Clouds"}]}])");
    hero = world().Find("Zupi");
    sky = world().Find("Sky")->GetComponent<zupi::InGameOffsetBkg>();
    Step();
  }
  // Hero and camera jump together and one frame runs, so the sky has a single update to reach the
  // state for that height.
  void HeroAt(float y) {
    hero->transform().SetPosition({0, y, 0});
    MoveCamera(y);
    Step();
  }
  Material& SkyMaterial() { return world().Find("Sky")->GetComponent<MeshRenderer>()->material(); }
  bool SpaceShown() { return world().Find("/Space")->activeSelf(); }
  zupi::BkgObjectSpawner* Clouds() { return world().Find("Clouds")->GetComponent<zupi::BkgObjectSpawner>(); }
  zupi::BkgFloatingLandSpawner* Islands() {
    return world().Find("Islands")->GetComponent<zupi::BkgFloatingLandSpawner>();
  }
};

TEST_F(SkyTest, DayNightAndSpaceFollowTheHighestPointAndNeverComeBack) {
  ProfsAndPrefs::sky_BeginNightMeters = 100;
  ProfsAndPrefs::sky_EndNightMeters = 200;
  // The mix runs from 0 at 100 to 1 at 200, so 150 gives 0.5 and 199 gives 0.99. The alpha is
  // still 1 at 300, 0.5 at 350 and 0 at 400. The last two rows go back down, where mix, alpha and
  // space must stay as they were.
  struct Case {
    float height, mix, alpha;
    bool space;
  } climb[] = {
      {50, 0, 1, false},    {150, 0.5f, 1, false}, {199, 0.99f, 1, false}, {210, 1, 1, true}, {300, 1, 1, true},
      {350, 1, 0.5f, true}, {400, 1, 0, true},     {120, 1, 0, true},      {20, 1, 0, true},
  };
  for (const Case& c : climb) {
    HeroAt(c.height);
    EXPECT_NEAR(SkyMaterial().GetFloat("_MixValue"), c.mix, 1e-4) << c.height;
    EXPECT_NEAR(SkyMaterial().GetColor("_Color").a, c.alpha, 1e-4) << c.height;
    // Unlike the colours, the texture offset follows the present height, also downwards: 400 gives
    // 40, and the drop to 120 gives 12.
    EXPECT_NEAR(SkyMaterial().mainTextureOffset().y, c.height / 10, 1e-3) << c.height;
    EXPECT_EQ(SpaceShown(), c.space) << c.height;
  }
}

TEST_F(SkyTest, SpawnersAreStoppedOnceWhenSpaceOpens) {
  ProfsAndPrefs::sky_BeginNightMeters = 100;
  ProfsAndPrefs::sky_EndNightMeters = 200;
  // 199 and 201 lie on either side of the night's end at 200, where space opens.
  HeroAt(199);
  EXPECT_TRUE(Clouds()->IsSpawning());
  EXPECT_TRUE(Islands()->IsSpawning());
  HeroAt(201);
  EXPECT_FALSE(Clouds()->IsSpawning());
  EXPECT_FALSE(Islands()->IsSpawning());
  // Switched back on by someone else: the sky does not stop them a second time.
  Clouds()->m_spawnObjects = true;
  // This flag has the opposite sense of the clouds' one: false means that islands may be drawn.
  Islands()->m_dontDrawMore = false;
  for (float h : {220.f, 320.f, 420.f}) HeroAt(h);
  EXPECT_TRUE(Clouds()->IsSpawning());
  EXPECT_TRUE(Islands()->IsSpawning());
}

TEST_F(SkyTest, WithoutTuningValuesTheSkyStaysDay) {
  // The tuning values are static and other tests set them, so this makes sure they are back at
  // zero before the rest is believed.
  ASSERT_EQ(ProfsAndPrefs::sky_EndNightMeters, 0);
  // Each of these heights is above an end of 0, yet zero has to count as no tuning and not as a
  // night already over.
  for (float h : {10.f, 150.f, 450.f}) HeroAt(h);
  EXPECT_EQ(SkyMaterial().GetFloat("_MixValue"), 0);
  EXPECT_EQ(SkyMaterial().GetColor("_Color").a, 1);
  EXPECT_FALSE(SpaceShown());
  EXPECT_TRUE(Clouds()->IsSpawning());
  EXPECT_TRUE(Islands()->IsSpawning());
}

}  // namespace
