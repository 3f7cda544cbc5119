// The endless generator on a real run scene: gaps never above 0.9, a
// segment on the first frame, the floor under the hero.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "actors/PowerUpBase.h"
#include "level/ObjectPoolManager.h"
#include "level/PlatformLogic.h"
#include "level/PolledGameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "support/GameFixture.h"

using namespace zupi;

namespace {

class GeneratorTest : public testsupport::GameTest {};

TEST_F(GeneratorTest, SegmentsKeepEveryGapWithinReachAcrossSeeds) {
  for (uint32_t seed : {1u, 7u, 42u, 99u}) {
    engine::Random::ForceSeed(seed);
    ASSERT_TRUE(eng->LoadSceneNow("LevelAutoGenerator"));
    Step(1);
    ObjectPoolManager* pool = ObjectPoolManager::SharedInstance;
    ASSERT_NE(pool, nullptr);
    bool segmentBuilt = false;
    for (engine::GameObject* g : world().FindGameObjectsWithTag("platformGroup"))
      segmentBuilt |= g->name.rfind("Segmento", 0) == 0;
    EXPECT_TRUE(segmentBuilt) << "the first frame builds a segment";
    // Build more segments by hand, as the climb would.
    for (int i = 0; i < 12; ++i)
      pool->CreatePlatformsUp(pool->stageDimensions.y, static_cast<ObjectPoolManager::segmentDificult>(i % 3));
    std::vector<float> ys;
    for (engine::GameObject* g : world().FindGameObjectsWithTag("platformGroup")) {
      if (g->name.rfind("Segmento", 0) != 0) continue;
      for (engine::GameObject* c : g->children()) ys.push_back(c->transform().position().y);
    }
    std::sort(ys.begin(), ys.end());
    ASSERT_GT(ys.size(), 20u);
    for (size_t i = 1; i < ys.size(); ++i)
      // Also after overlap avoidance has moved a platform.
      EXPECT_LE(ys[i] - ys[i - 1], 0.9f + 1e-4f) << "seed " << seed << " at " << ys[i];
  }
  engine::Random::ClearForcedSeed();
}

// A platform drawn onto another one is moved; the move keeps it inside the
// playfield and within the gap cap of the platform below.
TEST_F(GeneratorTest, OverlapAvoidanceStaysInsideThePlayfieldAndUnderTheGapCap) {
  ASSERT_TRUE(eng->LoadSceneNow("LevelAutoGenerator"));
  Step(1);
  ObjectPoolManager* pool = ObjectPoolManager::SharedInstance;
  PolledGameObject* below = pool->GetPoolledObject("PlatformLogic");
  PolledGameObject* blocker = pool->GetPoolledObject("PlatformLogic");
  PolledGameObject* moved = pool->GetPoolledObject("PlatformLogic");
  ASSERT_TRUE(below && blocker && moved);
  const float baseY = 60, gap = 0.85f;
  below->Reposition({0, baseY, 0});
  for (float x : {pool->safetyMinX + 0.1f, 0.f, pool->safetyMaxX - 0.1f}) {
    for (int i = 0; i < 40; ++i) {
      engine::Vector3 at{x, baseY + gap, 0};
      pool->lastPulledGO = below;
      blocker->Reposition(at);
      moved->Reposition(at);
      pool->RepositionPlatformIfOverlap(moved, at, "test");
      engine::Vector3 p = moved->transform().position();
      EXPECT_LE(std::abs(p.x), pool->safetyMaxX + 1e-4f) << "from x " << x;
      EXPECT_LE(p.y - baseY, 0.9f + 1e-4f) << "from x " << x;
    }
  }
}

TEST_F(GeneratorTest, HardSegmentsLogTheGapCapAndStayWithinIt) {
  ASSERT_TRUE(eng->LoadSceneNow("LevelAutoGenerator"));
  Step(1);
  ObjectPoolManager* pool = ObjectPoolManager::SharedInstance;
  engine::Log::ClearCaptured();
  engine::GameObject* seg = pool->CreatePlatformsUp(3, ObjectPoolManager::segmentDificult::hard);
  EXPECT_EQ(engine::Log::Count("Q: Error en la altura máxima entre plataformas: 1 (hard)"), 1);
  EXPECT_NE(seg->name.find("_hard"), std::string::npos);
  EXPECT_EQ(seg->tag, "platformGroup");
}

TEST_F(GeneratorTest, AFloorOrASinglePlatformLiesUnderTheHero) {
  std::map<size_t, int> floorSizes;
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    engine::Random::ForceSeed(seed);
    ASSERT_TRUE(eng->LoadSceneNow("LevelAutoGenerator"));
    engine::GameObject* floor = world().Find("Sector0_UnderPlayerPlatform");
    ASSERT_NE(floor, nullptr);
    engine::GameObject* hero = world().FindWithTag("Player");
    float hy = hero->transform().position().y;
    ASSERT_FALSE(floor->children().empty());
    float first = floor->children()[0]->transform().position().y;
    EXPECT_LE(first, hy - 0.3f + 1e-4f);
    EXPECT_GE(first, hy - 0.5f - 1e-4f);
    floorSizes[floor->children().size()]++;
  }
  engine::Random::ClearForcedSeed();
  EXPECT_GT(floorSizes[1], 0) << "some runs start on one platform";
  EXPECT_GT(floorSizes.size(), 1u) << "and others on a full-width floor";
}

// Nothing left on a platform rides it back up when the pool hands it out
// again: a handed-back platform drops what stands on it, and a zone below the
// view takes whatever pooled object scrolls into it.
TEST_F(GeneratorTest, NothingRidesARecycledPlatform) {
  ASSERT_TRUE(eng->LoadSceneNow("LevelAutoGenerator"));
  Step(1);
  ObjectPoolManager* pool = ObjectPoolManager::SharedInstance;
  PolledGameObject* platform = pool->GetPoolledObject("PlatformLogic");
  ASSERT_NE(platform, nullptr);
  platform->Reposition({0, 40, 0});
  std::vector<engine::Ref<engine::GameObject>> riders;
  for (const char* t : {"Diamantito", "BathTub", "PowerUpJudias"}) {
    riders.emplace_back(engine::Instantiate(engine::Resources::Load(t), platform->gameObject()));
    riders.back()->transform().SetPosition({0, 40.03f, 0});
  }
  pool->DisablePooleableObject(platform);
  Step();
  for (auto& r : riders) EXPECT_FALSE(r) << "a rider came back with the platform";

  // A stray Diamantito (no platform under it) scrolls out of the bottom.
  engine::Vector3 cam = world().FindWithTag("MainCamera")->transform().position();
  engine::GameObject* stray = engine::Instantiate(engine::Resources::Load("Diamantito"), {1, cam.y - 1.5f, 0});
  engine::Ref<engine::GameObject> strayRef(stray);
  Step(2);
  EXPECT_TRUE(strayRef) << "still on screen";
  stray->transform().SetPosition({1, cam.y - 3.4f, 0});
  Step(2);
  EXPECT_FALSE(strayRef) << "gone once below the view";
}

// What the generator stands on a platform draws at the order it sets (the
// templates draw on a "Sprite" child); the bubble, once worn, over the hero.
// The creation line reads as the log format has it.
TEST_F(GeneratorTest, PickupsTakeTheGeneratorsSortingOrderAndTheCreationLineItsFormat) {
  ASSERT_TRUE(eng->LoadSceneNow("LevelAutoGenerator"));
  Step(1);
  ObjectPoolManager* pool = ObjectPoolManager::SharedInstance;
  engine::GameObject* hero = world().FindWithTag("Player");
  pool->enemiesObjets.clear();
  pool->powerUpsObjects = {engine::Resources::Load("PowerUpBubbleImmunity")->GetComponent<PolledGameObject>()};
  engine::Log::ClearCaptured();
  std::vector<engine::GameObject*> bubbles;
  for (int i = 0; i < 60 && bubbles.empty(); ++i) {
    hero->transform().SetPosition({0, pool->lastPulledGO->transform().position().y, 0});
    pool->CreatePlatformsUp(pool->stageDimensions.y, ObjectPoolManager::segmentDificult::easy);
    for (engine::GameObject* g : world().FindGameObjectsWithTag("platformGroup"))
      for (engine::GameObject* platform : g->children())
        for (engine::GameObject* c : platform->children())
          if (c->GetComponentByName("PowerUpBubbleImmunity")) bubbles.push_back(c);
  }
  ASSERT_FALSE(bubbles.empty());
  auto* sprite = bubbles[0]->FindChild("Sprite")->GetComponent<engine::SpriteRenderer>();
  EXPECT_EQ(sprite->sortingOrder, 5);
  bubbles[0]->GetComponent<PowerUpBase>()->DoAction(hero);
  EXPECT_GT(sprite->sortingOrder, hero->GetComponent<engine::SpriteRenderer>()->sortingOrder);

  // "Q: <group> creating platform at Y value: <y> ((x, y, z)) <name>"
  int lines = 0;
  std::string wrong;
  for (const engine::LogLine& l : engine::Log::Lines())
    if (l.text.find(" creating platform at Y value: ") != std::string::npos) {
      ++lines;
      if (l.text.find(" ((") == std::string::npos || l.text.find(")) ") == std::string::npos) wrong = l.text;
    }
  EXPECT_GT(lines, 0);
  EXPECT_EQ(wrong, "");
}

}  // namespace
