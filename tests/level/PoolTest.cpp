// The platform pool: taking moves to the front, handing back to the back,
// classification by exact class name, and what is never pooled.
#include <gtest/gtest.h>

#include "actors/BaseEnemy.h"
#include "level/ObjectPoolManager.h"
#include "level/PlatformLogic.h"
#include "support/GameFixture.h"

using namespace zupi;
using engine::GameObject;

namespace {

class PoolTest : public testsupport::GameTest {
 protected:
  // A pool without a generator run: entries added by hand.
  ObjectPoolManager* MakePool(int platforms) {
    GameObject* cam = Camera();
    auto* pool = cam->AddComponent<ObjectPoolManager>();
    pool->ProceduralLevel = false;
    pool->polledObjects.clear();
    for (int i = 0; i < platforms; ++i) {
      GameObject* o = world().CreateObject("P" + std::to_string(i));
      o->AddComponent<PlatformLogic>();
      o->SetActive(false);
      pool->polledObjects.push_back(o->GetComponent<PolledGameObject>());
    }
    return pool;
  }
  std::vector<std::string> Names(ObjectPoolManager* pool) {
    std::vector<std::string> out;
    for (auto& r : pool->polledObjects) out.push_back(r->gameObject()->name);
    return out;
  }
};

TEST_F(PoolTest, TakingMovesToTheFrontAndHandingBackToTheBack) {
  ObjectPoolManager* pool = MakePool(10);
  for (int i = 0; i < 5; ++i) pool->polledObjects[i]->gameObject()->SetActive(true);  // 0..4 are live
  PolledGameObject* taken = pool->GetPoolledObject(std::string("PlatformLogic"));
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->gameObject()->name, "P5");
  EXPECT_EQ(Names(pool), (std::vector<std::string>{"P5", "P0", "P1", "P2", "P3", "P4", "P6", "P7", "P8", "P9"}));
  EXPECT_EQ(pool->platCrea, 1);

  pool->DisablePooleableObject(taken);
  EXPECT_EQ(Names(pool).back(), "P5");
  EXPECT_EQ(pool->polledObjects.size(), 10u);
  EXPECT_FALSE(taken->gameObject()->activeSelf());
  EXPECT_EQ(pool->platDest, 1);
}

TEST_F(PoolTest, NothingFreeOfTheWantedClassCountsANull) {
  ObjectPoolManager* pool = MakePool(3);
  EXPECT_EQ(pool->GetPoolledObject(std::string("PlatformPingPong")), nullptr);
  EXPECT_EQ(pool->platNull, 1);
  EXPECT_EQ(pool->GetNumberInactivePolledObject(nullptr), 3);
}

TEST_F(PoolTest, HandingBackSomethingNeverPooledDestroysIt) {
  ObjectPoolManager* pool = MakePool(2);
  GameObject* enemy = world().CreateObject("Bicho");
  auto* e = enemy->AddComponent<BaseEnemy>();
  engine::Ref<GameObject> ref(enemy);
  pool->DisablePooleableObject(e);
  Step();
  EXPECT_FALSE(ref);
  EXPECT_TRUE(engine::Log::Contains("Hemos destruido un objeto por seguridad Bicho"));
}

TEST_F(PoolTest, ClassificationFollowsTheExactClassName) {
  ObjectPoolManager* pool = MakePool(0);
  GameObject* o = world().CreateObject("x");
  auto* plain = o->AddComponent<PlatformLogic>();
  auto* enemy = o->AddComponent<BaseEnemy>();
  auto* base = o->AddComponent<PolledGameObject>();
  EXPECT_EQ(pool->GetPooleableType(plain), ObjectPoolManager::pooleableTypes::platforms);
  EXPECT_EQ(pool->GetPooleableType(enemy), ObjectPoolManager::pooleableTypes::enemies);
  EXPECT_EQ(pool->GetPooleableType(base), ObjectPoolManager::pooleableTypes::decoration);
}

TEST_F(PoolTest, MoveKeepsEveryEntryOnce) {
  std::vector<int> v{0, 1, 2, 3, 4, 5};
  ObjectPoolManager::Move(v, 5, 0);
  EXPECT_EQ(v, (std::vector<int>{5, 0, 1, 2, 3, 4}));
  ObjectPoolManager::Move(v, 0, v.size());
  EXPECT_EQ(v, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// A run's pool: 90 clones, a ninth of them two-sided. The climb takes
// platforms by category and hands back the oldest live ones, 40 live at a
// time. Passed-over two-sided platforms must not pile up at the front of the
// free ones: the share stays near what a one-in-ten pass per free clone gives
// (10 free two-sided among ~50 free: about 2.4 %), not the pool's ninth.
TEST_F(PoolTest, TwoSidedPlatformsStayRareAcrossAClimb) {
  ASSERT_TRUE(eng->LoadSceneNow("LevelAutoGenerator"));
  ObjectPoolManager* pool = ObjectPoolManager::SharedInstance;
  pool->ProceduralLevel = false;
  for (auto& r : pool->polledObjects) pool->DisablePooleableObject(r.get());
  std::vector<PolledGameObject*> live;
  int taken = 0, twoSided = 0;
  for (int i = 0; i < 3000; ++i) {
    if (live.size() >= 40) {
      pool->DisablePooleableObject(live.front());
      live.erase(live.begin());
    }
    PolledGameObject* p = pool->GetPoolledObject(ObjectPoolManager::pooleableTypes::platforms);
    ASSERT_NE(p, nullptr);
    live.push_back(p);
    ++taken;
    twoSided += std::string(p->typeName()) == "PlatformTwoSides";
  }
  float share = static_cast<float>(twoSided) / static_cast<float>(taken);
  EXPECT_GT(share, 0.005f) << "still there now and then: " << twoSided << " of " << taken;
  EXPECT_LT(share, 0.04f) << twoSided << " of " << taken;
}

}  // namespace
