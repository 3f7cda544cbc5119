// What touching an enemy does: bullets add their power to its hit count, the
// hero dies unless protected (flight, trampoline, bubble), a protected hero
// destroys it, a black hole kills even him; a stomp from above kills it.
#include <gtest/gtest.h>

#include "actors/BaseEnemy.h"
#include "actors/BulletLogic.h"
#include "actors/HeroFixture.h"
#include "actors/PowerUpBubbleImmunity.h"

using namespace zupi;
using engine::GameObject;
using engine::Vector3;

namespace {

// Parks the hero at (-1.2, -2), away from the enemies built at x 0, so contact begins when a test
// brings a bullet or the hero there.
class EnemyContactTest : public testsupport::HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    MakeHero(-1.2f, -2);
    Step();  // the hero's start resets the run's points
  }
  // An enemy at (0, y) with a small body trigger; a black hole has a field child.
  BaseEnemy* MakeEnemy(float y, int hitsToDie, bool blackHole = false) {
    std::string json = R"([{"name": "Enemy", "tag": "enemy", "position": [0, )" + std::to_string(y) +
                       R"(], "components": [
        {"type": "SpriteRenderer", "sprite": "enemies/patrolLeft_0"},
        {"type": "BoxCollider2D", "isTrigger": true, "size": [0.3, 0.3]},
        {"type": "BaseEnemy", "numberOfHitsToDie": )" +
                       std::to_string(hitsToDie) + "}]";
    // The text so far ends inside the enemy object, after its component list; both branches close
    // the object and the outer array, the first after adding the child.
    json += blackHole ? R"(, "children": [{"name": "Field", "components": [{"type": "AttractorScaller"}]}]}])" : "}]";
    enemy = Build(json.c_str())[0];
    Step();
    return enemy->GetComponent<BaseEnemy>();
  }
  bool EnemyGone() const { return !enemy || enemy->markedForDestroy(); }
  engine::Ref<GameObject> enemy;
};

TEST_F(EnemyContactTest, BulletsAddTheirPowerToTheHitCount) {
  struct Case {
    int hitsToDie, bullets;
    bool dies;
  };
  // One bullet brings the count to 99, which is enough for an enemy of 1 but one short of 100; the
  // second takes it past.
  for (Case c : {Case{1, 1, true}, Case{100, 1, false}, Case{100, 2, true}}) {
    // The three cases share one SetUp, so without this the 500 points of the first would spoil the
    // 0 expected by the second.
    ProfsAndPrefs::currentPoints = 0;
    BaseEnemy* e = MakeEnemy(1, c.hitsToDie);
    for (int i = 0; i < c.bullets; ++i) {
      engine::Ref<GameObject> b(Spawn("Bullet", {0, 1, 0}));
      Step(2);
      EXPECT_FALSE(b) << "the enemy takes the bullet";
    }
    EXPECT_EQ(EnemyGone(), c.dies) << c.hitsToDie << " hit points, " << c.bullets << " bullets";
    EXPECT_EQ(ProfsAndPrefs::currentPoints, c.dies ? 500 : 0);
    if (!c.dies) {
      EXPECT_EQ(e->hitNumber, 99);
      // A survivor has to go before the next case builds its enemy on the same spot, where both
      // could meet the bullet.
      engine::Destroy(enemy.get());
      Step();
    }
  }
}

// The hero put onto an enemy, with or without protection.
struct ContactCase {
  const char* name;
  int hitsToDie;
  enum { none, immune, bubblePower1, bubble } protection;
  bool blackHole;
  bool offScreen;
  const char* death;  // "" when the hero lives
  int points;         // 500 per enemy death
};

class HeroContactTest : public EnemyContactTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(HeroContactTest, Outcome) {
  const ContactCase& c = GetParam();
  // Height 9 is out of view and 1 is inside it. The protections are put on below before the hero
  // moves, so the first touch already finds them.
  float y = c.offScreen ? 9.f : 1.f;
  MakeEnemy(y, c.hitsToDie, c.blackHole);
  if (c.protection == ContactCase::immune) ai->m_haveInmunity = true;
  if (c.protection == ContactCase::bubblePower1 || c.protection == ContactCase::bubble) {
    auto* b = Spawn("PowerUpBubbleImmunity", {-1.2f, -2, 0})->GetComponent<PowerUpBubbleImmunity>();
    b->DoAction(hero);
    // Power 1 is below the 3 hit points of its enemy; the plain bubble case keeps the power the
    // bubble came with.
    if (c.protection == ContactCase::bubblePower1) b->hitPower = 1;
  }
  hero->transform().SetPosition({0, y, 0});
  Step(3);
  EXPECT_EQ(LastDeath(), c.death);
  EXPECT_EQ(ProfsAndPrefs::currentPoints, c.points);
  // Kills follow from the points at 500 a death, so the 1000 case expects two kills counted for
  // one enemy.
  EXPECT_EQ(ProfsAndPrefs::numEnemyesKilledInLevel, c.points / 500);
}

// Rows pair up: the immune hero scores 500 in view and 1000 out of it, the bare one 0 and 500. A
// black hole kills the hero under either protection, but itself dies only to the bubble.
INSTANTIATE_TEST_SUITE_P(
    Table, HeroContactTest,
    ::testing::Values(
        ContactCase{"bare hero dies, enemy stays", 1, ContactCase::none, false, false, "enemyCollision", 0},
        ContactCase{"immune hero destroys it", 1, ContactCase::immune, false, false, "", 500},
        ContactCase{"bubble of power 1 beats 3 hit points", 3, ContactCase::bubblePower1, false, false, "", 500},
        ContactCase{"black hole kills an immune hero", 1, ContactCase::immune, true, false, "blackHole", 0},
        ContactCase{"black hole kills a bubbled hero, the bubble's power kills it too", 1, ContactCase::bubble, true,
                    false, "blackHole", 500},
        ContactCase{"out of view and protected: it dies twice over", 1, ContactCase::immune, false, true, "", 1000},
        ContactCase{"out of view, bare: it dies, so does he", 1, ContactCase::none, false, true, "enemyCollision",
                    500}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The stomp zone sits above the enemy's body; the hero is put inside it.
struct StompCase {
  const char* name;
  float heroY, heroVy;
  bool stomps;
};

class StompTest : public EnemyContactTest, public ::testing::WithParamInterface<StompCase> {};

TEST_P(StompTest, Outcome) {
  const StompCase& c = GetParam();
  // The body spans y -0.5 to -0.3 and the stomp zone 0.05 to 0.35, a gap of 0.35 that lets the two
  // triggers be met apart.
  enemy = Build(R"([{"name": "Enemy", "tag": "enemy", "position": [0, 0], "components": [
      {"type": "SpriteRenderer", "sprite": "enemies/patrolLeft_0"},
      {"type": "BoxCollider2D", "isTrigger": true, "size": [0.3, 0.2], "offset": [0, -0.4]},
      {"type": "BaseEnemy"}],
    "children": [{"name": "Stomp", "position": [0, 0.2], "components": [
      {"type": "BoxCollider2D", "isTrigger": true, "size": [0.6, 0.3]},
      {"type": "BaseEnemyChildScript"}]}]}])")[0];
  Step();
  hero->transform().SetPosition({0, c.heroY, 0});
  rb->SetVelocity({0, c.heroVy});
  Step();
  EXPECT_EQ(EnemyGone(), c.stomps) << c.name;
  EXPECT_EQ(ProfsAndPrefs::currentPoints, c.stomps ? 500 : 0) << c.name;
  if (c.stomps) {
    // Exactly 8 from both -2 and 2, so the stomp sets the upward speed and does not add to it.
    EXPECT_FLOAT_EQ(rb->velocity().y, 8) << c.name;
  }
  EXPECT_FALSE(ai->IsZupiDead()) << c.name;
}

// Height against the zone's centre at 0.2 decides, not speed: 0.45 stomps whether falling or
// rising, while 0 fails with the same upward 2 as the second row.
INSTANTIATE_TEST_SUITE_P(Table, StompTest,
                         ::testing::Values(StompCase{"from above, falling", 0.45f, -2, true},
                                           StompCase{"from above, even while rising", 0.45f, 2, true},
                                           StompCase{"origin below the zone's", 0.0f, 2, false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
