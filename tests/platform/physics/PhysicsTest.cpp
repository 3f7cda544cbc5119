// 2D physics on Box2D: contact delivery and order, trigger semantics, no
// tunnelling at the hero's fastest fall, activation, teleports, queries.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Fields.h"
#include "platform/physics/ConstantForce2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Writes every contact callback it hears as "<receiver>:<kind>:<other>".
class ContactRecorder : public Component {
  ZUPI_COMPONENT(ContactRecorder)
 public:
  // One log is shared by the recorders of all objects, so the order of callbacks between objects
  // can be read from it. Being static, it also outlives a test, which is why SetUp empties it.
  static inline std::vector<std::string> log;
  // Grows with "hit" entries only, so an index here matches the same index in the log only while
  // nothing but hits has been logged.
  static inline std::vector<Vector2> normals;
  void Note(const char* kind, const Collider2D* other) {
    // The receiver's name comes first: a zone entered by the hero logs "Zone:enter:Hero", and the
    // hero's own recorder logs "Hero:enter:Zone". A null collider is written as "?" instead of
    // being dereferenced.
    log.push_back(name() + ":" + kind + ":" + (other ? other->name() : "?"));
  }
  void OnTriggerEnter2D(Collider2D* o) override { Note("enter", o); }
  void OnTriggerStay2D(Collider2D* o) override { Note("stay", o); }
  void OnTriggerExit2D(Collider2D* o) override { Note("exit", o); }
  void OnCollisionEnter2D(const Collision2D& c) override {
    // Here c.collider is the other party, not the receiver's own collider, so the entry reads the
    // same way round as those of triggers.
    Note("hit", c.collider);
    normals.push_back(c.normal());
  }
  void OnCollisionExit2D(const Collision2D& c) override { Note("unhit", c.collider); }
};
ZUPI_REGISTER(ContactRecorder)

// Destroys whatever enters its trigger, from inside the callback.
class Destroyer : public Component {
  ZUPI_COMPONENT(Destroyer)
 public:
  void OnTriggerEnter2D(Collider2D* o) override { engine::Destroy(o->gameObject()); }
};
ZUPI_REGISTER(Destroyer)

class PhysicsTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ContactRecorder::log.clear();
    ContactRecorder::normals.clear();
  }

  // Makes a named box with a recorder on it. Without a Rigidbody2D it is a static collider;
  // "dynamic" adds a body, which a test may still turn kinematic afterwards.
  GameObject* Box(const std::string& name, Vector2 pos, Vector2 size, bool trigger, bool dynamic) {
    GameObject* o = world().CreateObject(name);
    o->transform().SetPosition(pos);
    if (dynamic) {
      auto* rb = o->AddComponent<Rigidbody2D>();
      // No gravity unless a test asks for it, so that a box moves by exactly the velocity it is
      // given and positions can be worked out by hand.
      rb->gravityScale = 0;
    }
    auto* box = o->AddComponent<BoxCollider2D>();
    box->size = size;
    box->isTrigger = trigger;
    // Comes after size and isTrigger are set, so that the shape is built from the wanted values
    // and not from the defaults.
    box->Rebuild();
    // Every box gets a recorder, so both sides of a contact show up in the log.
    o->AddComponent<ContactRecorder>();
    return o;
  }

  // Compares whole entries, so "Zone:enter:Hero" does not count "Hero:enter:Zone". An entry that
  // was never logged gives 0.
  int Count(const std::string& entry) const {
    return static_cast<int>(std::count(ContactRecorder::log.begin(), ContactRecorder::log.end(), entry));
  }
};

// The half heights add up to 0.1 + 0.2 = 0.3, so at 3 units per second the hero overlaps the zone
// from y = 0.3 to y = -0.3. That is 0.2 seconds, several steps long, which leaves room for stay
// callbacks.
TEST_F(PhysicsTest, TriggerEnterStayExitReachBothObjectsInOrderAfterTheStep) {
  GameObject* zone = Box("Zone", {0, 0}, {1, 0.2f}, true, false);
  GameObject* hero = Box("Hero", {0, 1}, {0.3f, 0.4f}, false, true);
  hero->GetComponent<Rigidbody2D>()->SetVelocity({0, -3});
  RunFor(1.0f);
  auto& log = ContactRecorder::log;
  // An enter, at least one stay and an exit for each of the two objects. The number of stays
  // depends on how many steps the overlap lasts, hence a lower bound.
  ASSERT_GE(log.size(), 6u);
  // Both sides hear the enter in the same step, the receiver's object first named.
  EXPECT_EQ(Count("Zone:enter:Hero"), 1);
  EXPECT_EQ(Count("Hero:enter:Zone"), 1);
  EXPECT_EQ(Count("Zone:exit:Hero"), 1);
  EXPECT_EQ(Count("Hero:exit:Zone"), 1);
  // Index of the first such entry, or the log's size when there is none. A missing entry would
  // thus sort last, so the counts are checked as well.
  auto pos = [&](const std::string& e) { return std::find(log.begin(), log.end(), e) - log.begin(); };
  EXPECT_LT(pos("Hero:enter:Zone"), pos("Hero:stay:Zone"));
  EXPECT_LT(pos("Hero:stay:Zone"), pos("Hero:exit:Zone"));
  EXPECT_GT(Count("Hero:stay:Zone"), 0);
  (void)zone;
}

// The ball's underside starts at 0.85 and the ground's top is at 0.1. Falling 0.75 units takes
// about 0.4 seconds, so most of the 1.5 seconds is left for coming to rest.
TEST_F(PhysicsTest, CollisionNormalPointsFromTheOtherColliderTowardsTheReceiver) {
  Box("Ground", {0, 0}, {4, 0.2f}, false, false);
  GameObject* ball = Box("Ball", {0, 1}, {0.3f, 0.3f}, false, true);
  ball->GetComponent<Rigidbody2D>()->gravityScale = 1;
  RunFor(1.5f);
  ASSERT_EQ(Count("Ball:hit:Ground"), 1);
  ASSERT_EQ(Count("Ground:hit:Ball"), 1);
  ASSERT_EQ(ContactRecorder::normals.size(), 2u);
  // The two hits are the first entries of the log, so log[i] and normals[i] belong together. Which
  // side is told first is left open: the entry's text picks the expected sign.
  for (size_t i = 0; i < 2; ++i) {
    bool ballSide = ContactRecorder::log[i] == "Ball:hit:Ground";
    EXPECT_NEAR(ContactRecorder::normals[i].y, ballSide ? 1.f : -1.f, 1e-3) << ContactRecorder::log[i];
  }
  EXPECT_NEAR(ball->transform().position().y, 0.1f + 0.15f, 0.02f);  // resting on top
}

// The hero's fastest fall is about 25 units per second, 0.5 units a step:
// more than his height plus a thin platform trigger. From every start
// height within one step, the crossing must be seen exactly once.
TEST_F(PhysicsTest, FastFallNeverPassesThroughAThinTriggerUnseen) {
  // At 25 units per second a step covers 0.5. With thickness 0.05 the boxes overlap only while the
  // centres are less than 0.225 apart: in phase 5 the hero starts at 3.25 and steps from 0.25 to
  // -0.25, overlapping at neither end. Checking positions after each step would miss that
  // crossing.
  struct Case {
    float thickness, speed;
  } cases[] = {{0.18f, 25}, {0.05f, 25}, {0.01f, 25}, {0.05f, 40}};
  for (const Case& c : cases) {
    for (int phase = 0; phase < 10; ++phase) {
      // The counts below are per crossing. Clearing here, after the previous pair's last step,
      // also drops whatever their removal logged.
      ContactRecorder::log.clear();
      GameObject* platform = Box("Platform", {0, 0}, {0.9f, c.thickness}, true, false);
      // A step lasts 0.02 seconds, so speed * 0.002 is a tenth of one step's travel. The ten
      // phases spread the start heights evenly over one step.
      GameObject* hero = Box("Hero", {0.1f, 3 + phase * c.speed * 0.002f}, {0.3f, 0.4f}, false, true);
      hero->GetComponent<Rigidbody2D>()->SetVelocity({0, -c.speed});
      RunFor(0.4f);
      SCOPED_TRACE("thickness " + std::to_string(c.thickness) + " speed " + std::to_string(c.speed) + " phase " +
                   std::to_string(phase));
      // Shows that the hero kept falling and was not held up at the trigger: at 25 units per
      // second he covers 10 units in 0.4 seconds, from 3.45 at the highest to about -6.5.
      EXPECT_LT(hero->transform().position().y, -3.f);
      EXPECT_EQ(Count("Platform:enter:Hero"), 1);
      EXPECT_EQ(Count("Hero:enter:Platform"), 1);
      EXPECT_EQ(Count("Hero:exit:Platform"), 1);
      engine::Destroy(platform);
      engine::Destroy(hero);
      // Runs a step with the old pair destroyed before the next round makes objects with the same
      // names.
      Step();
    }
  }
}

// The zone carries both a recorder and a Destroyer, so the same enter is logged and removes the
// hero while contacts are being delivered.
TEST_F(PhysicsTest, ACallbackMayDestroyTheOtherObject) {
  GameObject* zone = Box("Zone", {0, 0}, {1, 0.5f}, true, false);
  zone->AddComponent<Destroyer>();
  GameObject* hero = Box("Hero", {0, 0.6f}, {0.3f, 0.3f}, false, true);
  hero->GetComponent<Rigidbody2D>()->SetVelocity({0, -3});
  // The raw pointer must not be used once the hero is gone; the Ref can still be asked whether he
  // exists.
  Ref<GameObject> ref(hero);
  RunFor(0.5f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(Count("Zone:enter:Hero"), 1);
  // The hero goes on his first enter, so no later step may report the pair as still touching.
  EXPECT_EQ(Count("Zone:stay:Hero"), 0);
}

// The boxes overlap from the start and nothing moves them, so each enter and exit here comes from
// switching an object off or on.
TEST_F(PhysicsTest, DeactivatedObjectsLeaveTheSimulationAndComeBack) {
  GameObject* zone = Box("Zone", {0, 0}, {1, 1}, true, false);
  GameObject* hero = Box("Hero", {0, 0}, {0.3f, 0.3f}, false, true);
  Step(3);
  ASSERT_EQ(Count("Zone:enter:Hero"), 1);
  zone->SetActive(false);
  Step(3);
  EXPECT_EQ(Count("Hero:exit:Zone"), 1);  // the zone itself is asleep and hears nothing
  EXPECT_EQ(Count("Zone:exit:Hero"), 0);
  zone->SetActive(true);
  Step(3);
  // Counts add up over the test: the first enter and the one after the zone came back.
  EXPECT_EQ(Count("Hero:enter:Zone"), 2);

  // An inactive body does not fall.
  auto* rb = hero->GetComponent<Rigidbody2D>();
  rb->gravityScale = 1;
  // No step runs between turning gravity on and deactivating the hero, so y is still exactly 0
  // when he goes to sleep.
  hero->SetActive(false);
  RunFor(0.5f);
  EXPECT_FLOAT_EQ(hero->transform().position().y, 0.f);
  hero->SetActive(true);
  RunFor(0.5f);
  // Half a second of free fall is about 0.5 * 9.81 * 0.25 = 1.2 units, well past the limit.
  EXPECT_LT(hero->transform().position().y, -0.5f);
}

TEST_F(PhysicsTest, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
  GameObject* hero = Box("Hero", {0, 0}, {0.3f, 0.3f}, false, true);
  auto* rb = hero->GetComponent<Rigidbody2D>();
  rb->SetVelocity({1, 0});
  // Lets the body move about 0.12 units first, so the new position has to replace one the
  // simulation has already changed.
  Step(6);
  hero->transform().SetPosition({-5, 2, 0});
  RunFor(0.5f);
  // Half a second at 1 unit per second from the new place: -5 + 0.5. The distance travelled before
  // the teleport must not be added.
  EXPECT_NEAR(hero->transform().position().x, -4.5f, 0.05f);
  EXPECT_NEAR(hero->transform().position().y, 2.f, 1e-4);
  EXPECT_NEAR(rb->velocity().x, 1.f, 1e-4);

  // A static collider moved by its transform is found at its new place.
  GameObject* wall = Box("Wall", {10, 0}, {1, 1}, false, false);
  // No step follows before the queries, so the query itself has to bring the collider up to date.
  wall->transform().SetPosition({20, 0, 0});
  EXPECT_EQ(Physics2D::OverlapPoint({20, 0}), wall->GetComponent<Collider2D>());
  EXPECT_EQ(Physics2D::OverlapPoint({10, 0}), nullptr);
}

TEST_F(PhysicsTest, BodyFlagsGravityAndForces) {
  GameObject* a = Box("Kinematic", {0, 0}, {0.3f, 0.3f}, false, true);
  GameObject* b = Box("Unsimulated", {2, 0}, {0.3f, 0.3f}, false, true);
  GameObject* c = Box("Pushed", {4, 0}, {0.3f, 0.3f}, false, true);
  GameObject* d = Box("Heavy", {6, 0}, {0.3f, 0.3f}, false, true);
  // All four get gravity first, so the kinematic and the unsimulated body stay at y = 0 because of
  // their flags and not for lack of gravity.
  for (GameObject* o : {a, b, c, d}) o->GetComponent<Rigidbody2D>()->gravityScale = 1;
  a->GetComponent<Rigidbody2D>()->SetIsKinematic(true);
  b->GetComponent<Rigidbody2D>()->simulated = false;
  c->GetComponent<Rigidbody2D>()->gravityScale = 0;
  auto* cf = c->AddComponent<ConstantForce2D>();
  cf->relativeForce = {0, 2};  // object turned 90 degrees: pushes along world -x
  c->transform().SetRotation(90);
  // Holds the body at 90 degrees. The force is relative to the object, so any turning would change
  // its direction in the world.
  c->GetComponent<Rigidbody2D>()->freezeRotation = true;
  d->GetComponent<Rigidbody2D>()->gravityScale = 0.5f;
  RunFor(1.0f);
  EXPECT_FLOAT_EQ(a->transform().position().y, 0.f);
  EXPECT_FLOAT_EQ(b->transform().position().y, 0.f);
  EXPECT_NEAR(c->transform().position().x, 4 - 0.5f * 2 * 1 * 1, 0.1f);  // a = F / m, m = 1
  EXPECT_NEAR(c->transform().rotation(), 90.f, 1e-3);
  // One second at half gravity: 9.81 * 0.5 = 4.9 units per second downwards.
  EXPECT_NEAR(d->GetComponent<Rigidbody2D>()->velocity().y, -9.81f * 0.5f, 0.1f);

  // Time scale 0 stops the simulation.
  Time::SetTimeScale(0);
  Vector3 before = d->transform().position();
  Step(30);
  EXPECT_EQ(d->transform().position(), before);
  // The scale is set through Time and not on an object of this test, so it is put back to 1 here.
  Time::SetTimeScale(1);
}

// Box2D never pairs two non-dynamic bodies; a kinematic trigger (a sweeping
// zone) must still see static colliders.
TEST_F(PhysicsTest, KinematicTriggerSeesStaticColliders) {
  Box("Platform", {0, 0}, {0.9f, 0.2f}, false, false);
  // The last argument gives the zone a body, which is made kinematic below. Its sweep from y = 2
  // to y = -2 overlaps the platform while the centres are within 0.25 + 0.1 = 0.35, about 0.18
  // seconds.
  GameObject* zone = Box("Zone", {0, 2}, {3, 0.5f}, true, true);
  auto* rb = zone->GetComponent<Rigidbody2D>();
  rb->SetIsKinematic(true);
  rb->SetVelocity({0, -4});
  RunFor(1.0f);
  EXPECT_EQ(Count("Zone:enter:Platform"), 1);
  EXPECT_EQ(Count("Platform:enter:Zone"), 1);
  EXPECT_GT(Count("Zone:stay:Platform"), 0);
  EXPECT_EQ(Count("Zone:exit:Platform"), 1);
}

TEST_F(PhysicsTest, RayCastsSkipTriggersAndOverlapsFindThem) {
  Box("Trigger", {0, 1}, {2, 0.2f}, true, false);
  Box("Floor", {0, -1}, {2, 0.2f}, false, false);
  RaycastHit2D hit = Physics2D::Raycast({0, 3}, {0, -1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->name(), "Floor");
  // The floor's top is at -1 + 0.1 = -0.9, so from y = 3 the distance is 3.9. Stopping at the
  // trigger's top would give 1.9.
  EXPECT_NEAR(hit.distance, 3.9f, 1e-3);
  EXPECT_NEAR(hit.normal.y, 1.f, 1e-4);
  EXPECT_FALSE(Physics2D::Raycast({0, 3}, {0, -1}, 3.5f));  // too short
  Collider2D* over = Physics2D::OverlapCircle({0.9f, 1}, 0.05f);
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(over->name(), "Trigger");
  // The box spans y from -1.1 to 1.1 and so reaches both the trigger, from 0.9 to 1.1, and the
  // floor, from -1.1 to -0.9.
  EXPECT_EQ(Physics2D::OverlapBoxAll({0, 0}, {1, 2.2f}).size(), 2u);
  EXPECT_EQ(Physics2D::OverlapBox({3, 0}, {1, 1}), nullptr);
}

TEST_F(PhysicsTest, ShapesFollowFieldChangesWithoutRestartingContacts) {
  GameObject* zone = Box("Zone", {0, 0}, {1, 1}, true, false);
  Box("Hero", {0, 0}, {0.3f, 0.3f}, false, true);
  Step(3);
  // The hero lies inside both the old and the new size, so rebuilding the shape must look like one
  // unbroken contact: no exit and no second enter.
  zone->GetComponent<BoxCollider2D>()->size = {1.2f, 1.2f};
  Step(3);
  EXPECT_EQ(Count("Hero:enter:Zone"), 1);
  EXPECT_EQ(Count("Hero:exit:Zone"), 0);
  // Now the zone spans x from 4.4 to 5.6, clear of the hero at the origin, so a real exit is due.
  zone->GetComponent<BoxCollider2D>()->offset = {5, 0};
  Step(3);
  EXPECT_EQ(Count("Hero:exit:Zone"), 1);
  EXPECT_NEAR(zone->GetComponent<Collider2D>()->bounds().center.x, 5.f, 1e-4);
}

// Colliders are not told about changes: before each step and query the
// engine compares what a shape was built from with the fields and transforms
// now. Every change below must be noticed, for a collider on a child of a
// body and for a static one on a child of a plain object.
TEST_F(PhysicsTest, EveryChangeOfAShapeOrItsPlaceIsNoticedBeforeTheNextQuery) {
  enum Kind { kBox, kCircle, kEdge, kPolygon, kOutline };
  // At 100 pixels per unit the sprites are 1 x 1 and 3 x 1 units, so swapping them widens the
  // outline from 0.5 to 1.5 on each side.
  Sprite small("small", "", {100, 100}, 100), wide("wide", "", {300, 100}, 100);
  struct Case {
    const char* what;
    Kind kind;
    std::function<void(GameObject* parent, GameObject* part)> change;
    std::function<bool(Collider2D* c)> seen;  // true only once the change is in the fixtures
  };
  // Builds a check that passes only if the collider found at the point is the very one under test.
  auto at = [](Vector2 p) { return [p](Collider2D* c) { return Physics2D::OverlapPoint(p) == c; }; };
  auto box = [](GameObject* o) { return o->GetComponent<BoxCollider2D>(); };
  const Case cases[] = {
      {"box size", kBox,
       [&](GameObject*, GameObject* o) {
         // Centred at x = 1 and 3 wide, the box now reaches x = 2.5 and takes in the probe at 2.3.
         box(o)->size = {3, 1};
       },
       at({2.3f, 0})},
      {"edge radius", kBox, [&](GameObject*, GameObject* o) { box(o)->edgeRadius = 0.5f; }, at({1.8f, 0})},
      {"offset", kBox,
       [&](GameObject*, GameObject* o) {
         box(o)->offset = {0, 2};
       },
       at({1, 2})},
      {"trigger", kBox, [&](GameObject*, GameObject* o) { box(o)->isTrigger = true; },
       [](Collider2D*) {
         // Ray casts skip triggers, so the ray straight down through the box hits nothing once the
         // flag has reached the shape.
         return !Physics2D::Raycast({1, 5}, {0, -1}, 10);
       }},
      {"size while disabled", kBox,
       [&](GameObject*, GameObject* o) {
         // The size changes while the collider is off; enabling it must not bring back the shape
         // from before.
         box(o)->SetEnabled(false);
         box(o)->size = {1, 4};
         box(o)->SetEnabled(true);
       },
       at({1, 1.8f})},
      {"parent moved", kBox,
       [](GameObject* p, GameObject*) {
         p->transform().SetPosition({0, 3, 0});
       },
       at({1, 3})},
      {"parent's scale", kBox,
       [](GameObject* p, GameObject*) {
         // The parent's scale acts on the child's place as well as its width: the centre goes from
         // x = 1 to x = 2, and the box becomes twice as wide.
         p->transform().SetLocalScale({2, 1, 1});
       },
       at({2.8f, 0})},
      {"own scale", kBox,
       [](GameObject*, GameObject* o) {
         o->transform().SetLocalScale({1, 3, 1});
       },
       at({1, 1.3f})},
      {"place on the parent", kBox,
       [](GameObject*, GameObject* o) {
         o->transform().SetLocalPosition({0, 3, 0});
       },
       at({0, 3})},
      {"turn on the parent", kBox, [](GameObject*, GameObject* o) { o->transform().SetLocalRotation(45); },
       at({1.65f, 0})},
      {"circle radius", kCircle, [](GameObject*, GameObject* o) { o->GetComponent<CircleCollider2D>()->radius = 1.5f; },
       at({2.3f, 0})},
      {"edge points", kEdge,
       [](GameObject*, GameObject* o) {
         // In world terms the edge runs from (1, 2) to (2, 2). A line has no inside for a point to
         // be in, so this case is probed with a small box.
         o->GetComponent<EdgeCollider2D>()->points = {{0, 2}, {1, 2}};
       },
       [](Collider2D* c) {
         return Physics2D::OverlapBox({1.5f, 2}, {0.2f, 0.2f}) == c;
       }},
      {"polygon points", kPolygon,
       [](GameObject*, GameObject* o) {
         o->GetComponent<PolygonCollider2D>()->points = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0, 2.5f}};
       },
       at({1, 2})},
      {"outlined sprite", kOutline,
       [&](GameObject*, GameObject* o) { o->GetComponent<SpriteRenderer>()->sprite = &wide; }, at({2.3f, 0})},
  };
  for (bool onBody : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (onBody ? ", on a body" : ", static"));
      GameObject* parent = world().CreateObject("Parent");
      // Kinematic, so that gravity does not carry the parent away from the fixed probe points
      // during the steps.
      if (onBody) parent->AddComponent<Rigidbody2D>()->SetIsKinematic(true);
      GameObject* part = world().CreateObject("Part");
      part->SetParent(parent);
      part->transform().SetLocalPosition({1, 0, 0});
      Collider2D* collider = nullptr;
      switch (c.kind) {
        case kBox:
          collider = part->AddComponent<BoxCollider2D>();
          break;
        case kCircle:
          collider = part->AddComponent<CircleCollider2D>();
          break;
        case kEdge:
          collider = part->AddComponent<EdgeCollider2D>();
          break;
        case kPolygon:
          part->AddComponent<PolygonCollider2D>()->points = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}};
          collider = part->GetComponent<Collider2D>();
          break;
        case kOutline:
          part->AddComponent<SpriteRenderer>()->sprite = &small;
          collider = part->AddComponent<PolygonCollider2D>();  // no points: the sprite's outline
          break;
      }
      Step();
      // The probe must miss before the change; otherwise finding the collider afterwards would
      // prove nothing.
      EXPECT_FALSE(c.seen(collider));
      c.change(parent, part);
      // Asked with no step in between, so the query has to notice the change. The check after the
      // next step shows that stepping keeps it.
      EXPECT_TRUE(c.seen(collider));
      Step();
      EXPECT_TRUE(c.seen(collider));
      // Later cases probe around the same spot, so this collider must be gone before they start.
      engine::Destroy(parent);
      Step();
    }
  }
}

// While the simulation only moves a body along, its colliders are not measured
// again before each step; a change made after such a move is still noticed,
// and a turning body's colliders keep their place on it.
TEST_F(PhysicsTest, CollidersOfABodyTheSimulationMovesFollowItAndEveryChange) {
  struct Case {
    const char* what;
    std::function<void(GameObject* parent, GameObject* part)> change;
    Vector2 probe;  // relative to the parent: inside the box only after the change
  };
  const Case cases[] = {
      {"own scale",
       [](GameObject*, GameObject* o) {
         o->transform().SetLocalScale({1, 3, 1});
       },
       {1, 1.3f}},
      {"place on the parent",
       [](GameObject*, GameObject* o) {
         o->transform().SetLocalPosition({0, 3, 0});
       },
       {0, 3}},
      {"parent's scale",
       [](GameObject* p, GameObject*) {
         p->transform().SetLocalScale({2, 1, 1});
       },
       {2.8f, 0}},
      {"turn on the parent", [](GameObject*, GameObject* o) { o->transform().SetLocalRotation(45); }, {1.65f, 0}},
  };
  auto hit = [](Vector2 p, Collider2D* c) { return Physics2D::OverlapPoint(p) == c; };
  // A kinematic body with a box on a child one unit along its x axis.
  struct Moving {
    GameObject* parent;
    GameObject* part;
    Rigidbody2D* rb;
    BoxCollider2D* box;
  };
  auto moving = [this](Vector2 velocity) {
    Moving m;
    m.parent = world().CreateObject("Parent");
    m.rb = m.parent->AddComponent<Rigidbody2D>();
    m.rb->SetIsKinematic(true);
    m.part = world().CreateObject("Part");
    m.part->SetParent(m.parent);
    m.part->transform().SetLocalPosition({1, 0, 0});
    m.box = m.part->AddComponent<BoxCollider2D>();
    m.rb->SetVelocity(velocity);
    return m;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto [parent, part, rb, collider] = moving({3, 1.5f});
    // Five steps at 3 units per second move the parent about 0.3 units, so the change below comes
    // when the simulation has already carried the body along.
    Step(5);
    // Reads the parent's position at each call, so a probe follows the moving body. The parent is
    // captured by an initialiser because C++17 lambdas cannot capture a structured binding
    // directly.
    auto where = [&, parent = parent](Vector2 rel) {
      Vector3 p = parent->transform().position();
      return Vector2{p.x + rel.x, p.y + rel.y};
    };
    ASSERT_GT(parent->transform().position().x, 0.2f);  // it moved
    EXPECT_TRUE(hit(where({1, 0}), collider));
    EXPECT_FALSE(hit(where(c.probe), collider));
    c.change(parent, part);
    EXPECT_TRUE(hit(where(c.probe), collider));
    Step(3);
    EXPECT_TRUE(hit(where(c.probe), collider));
    engine::Destroy(parent);
    Step();
  }
  // Turning as it moves: the box stays one unit along the body's own x axis.
  auto [parent, part, rb, box] = moving({2, 0});
  // With a box this small the probe hits only if the collider's place is right to about 0.1 units.
  box->size = {0.2f, 0.2f};
  rb->SetAngularVelocity(90);
  Step(25);
  Vector3 p = parent->transform().position();
  // The rotation is in degrees, while the cosine and sine below take radians. At 90 degrees per
  // second, 25 steps give about 45 degrees, or 0.79.
  float turn = parent->transform().rotation() * 3.14159265f / 180.f;
  ASSERT_GT(std::fabs(turn), 0.5f);
  // One unit along the body's own x axis is (cos, sin) of its turn, added to the body's position.
  EXPECT_TRUE(hit({p.x + std::cos(turn), p.y + std::sin(turn)}, box));
  EXPECT_NEAR(box->bounds().center.x, p.x + std::cos(turn), 0.02f);
}

TEST_F(PhysicsTest, ScenesBuildBodiesFromData) {
  BuildAndWake(world(), Json::parse(R"([
    {"name": "Ground", "position": [0, -1],
     "components": [{"type": "EdgeCollider2D", "points": [[-2, 0], [2, 0]]}]},
    {"name": "Ball", "position": [0, 1],
     "components": [{"type": "Rigidbody2D", "mass": 2}, {"type": "CircleCollider2D", "radius": 0.25}]}
  ])"));
  RunFor(2.0f);
  GameObject* ball = world().Find("Ball");
  ASSERT_NE(ball, nullptr);
  // The ground line is at y = -1 and the ball's radius is 0.25, so its centre rests at -0.75.
  EXPECT_NEAR(ball->transform().position().y, -0.75f, 0.03f);
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->AddForce({0, 10}, ForceMode2D::Impulse);  // mass 2: 5 units per second
  // Read without a step in between: an impulse changes the velocity at once, by 10 / 2 for this
  // mass.
  EXPECT_NEAR(rb->velocity().y, 5.f, 0.05f);
}

}  // namespace
