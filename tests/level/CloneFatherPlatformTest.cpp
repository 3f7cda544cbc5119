// The support copy made by CloneFatherPlatform: a hazard standing on a
// platform of a segment gets a still copy of that platform below it and
// towards the screen's centre, clear of everything else in the segment; when
// no clear place is found it stays where the last try put it, untinted.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "actors/HeroFixture.h"
#include "level/CloneFatherPlatform.h"
#include "level/MovingPlatform.h"
#include "level/PlatformPingPong.h"
#include "level/PolledGameObject.h"
#include "platform/Log.h"
#include "platform/render/SpriteRenderer.h"

using namespace zupi;
using engine::GameObject;
using engine::Vector3;

namespace {

// Falls back to the children because some templates draw on a child object. The result is null
// when neither has a renderer, which Overlaps allows for.
engine::SpriteRenderer* SpriteOf(GameObject* o) {
  auto* r = o->GetComponent<engine::SpriteRenderer>();
  return r ? r : o->GetComponentInChildren<engine::SpriteRenderer>();
}

// Scene builder for the copy tests. Segment() makes the segment on first use and hands back the
// same one until a test sets `segment` to null, which is how the looping tests get a fresh one for
// each round.
class CloneFatherTest : public testsupport::HeroTest {
 protected:
  GameObject* Segment() {
    if (!segment) segment = world().CreateObject("Segmento0_easy");
    return segment;
  }
  // A null group leaves the platform without a segment, which one of the no-copy cases relies on.
  GameObject* PlatformIn(GameObject* group, const std::string& templ, Vector3 at) {
    GameObject* p = Spawn(templ, at);
    if (group) p->SetParent(group, true);
    return p;
  }
  // A bath tub (it carries the component) standing on `platform`.
  GameObject* TubOn(GameObject* platform) {
    GameObject* t = engine::Instantiate(engine::Resources::Load("BathTub"), platform);
    t->transform().SetPosition(platform->transform().position() + Vector3{0, 0.025f, 0});
    return t;
  }
  // Searches the whole world, not just the current segment, so a copy made anywhere is counted.
  // Objects already marked for destruction are skipped, so those of an earlier round don't add to
  // the count.
  std::vector<GameObject*> Copies() {
    std::vector<GameObject*> out;
    for (const auto& c : world().objects())
      if (c->name.rfind("Suport_", 0) == 0 && !c->markedForDestroy()) out.push_back(c.get());
    return out;
  }
  // What the copy must keep clear of: the segment's children and theirs.
  std::vector<GameObject*> Others(GameObject* copy) {
    // Goes two levels deep: platforms and what stands on them. The copy and its own children are
    // left out, as they would overlap themselves. `segment` must be set before the call.
    std::vector<GameObject*> out;
    for (GameObject* c : segment->children()) {
      if (c != copy) out.push_back(c);
      for (GameObject* cc : c->children())
        if (c != copy) out.push_back(cc);
    }
    return out;
  }
  bool Overlaps(GameObject* copy) {
    engine::Bounds b = SpriteOf(copy)->bounds();
    // Compares bounding boxes, and a disabled renderer takes up no room.
    for (GameObject* o : Others(copy))
      if (engine::SpriteRenderer* r = SpriteOf(o); r && r->enabled() && r->bounds().Intersects(b)) return true;
    return false;
  }
  GameObject* segment = nullptr;
};

struct Layout {
  const char* name;
  // The sign gives the side of the screen, with the centre at x = 0. The direction check uses it:
  // from 0.8 to a copy at 0.3, d.x is -0.5 and the product -0.4, negative as required. On the left
  // both signs flip and the product is negative again.
  float platformX;
  std::vector<Vector3> neighbours;  // other platforms of the segment
};

TEST_F(CloneFatherTest, TheCopyGoesBelowTowardsTheCentreAndNeverOverlapsWhenItSaysSo) {
  const Layout layouts[] = {
      {"alone on the right", 0.8f, {}},
      {"alone on the left", -0.8f, {}},
      {"right, neighbours below", 0.8f, {{0.3f, 0.4f, 0}, {-0.4f, 0.0f, 0}, {0.9f, -0.3f, 0}}},
      {"left, neighbours below", -0.8f, {{-0.3f, 0.4f, 0}, {0.4f, 0.0f, 0}, {-0.9f, -0.3f, 0}}},
  };
  int placed = 0, runs = 0;
  for (const Layout& l : layouts) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
      // Seeded before anything is spawned, so a failing run can be repeated from the layout and
      // seed in its message. The log is cleared as well, since the outcome is read from it and an
      // earlier run's line would count for this one.
      engine::Random::InitState(seed);
      engine::Log::ClearCaptured();
      segment = nullptr;
      Vector3 at{l.platformX, 1.2f, 0};
      GameObject* platform = PlatformIn(Segment(), "Platform_city", at);
      for (Vector3 n : l.neighbours) PlatformIn(Segment(), "Platform_city", n);
      GameObject* tub = TubOn(platform);
      // Taken before the step in which the copy is made, to show afterwards that the tub is back
      // at exactly the same place.
      Vector3 tubAt = tub->transform().position();
      Step();

      std::string where = std::string(l.name) + ", seed " + std::to_string(seed);
      std::vector<GameObject*> copies = Copies();
      ASSERT_EQ(copies.size(), 1u) << where;
      GameObject* copy = copies[0];
      auto* cf = tub->GetComponent<CloneFatherPlatform>();
      EXPECT_EQ(copy->parent(), segment) << where;
      EXPECT_EQ(copy->name.rfind("Suport_" + platform->name, 0), 0u) << where << ": " << copy->name;
      EXPECT_EQ(cf->cloneFather.get(), copy) << where;
      EXPECT_EQ(tub->parent(), platform) << where << ": the tub is back on its platform";
      EXPECT_EQ(tub->transform().position(), tubAt) << where;

      Vector3 d = copy->transform().position() - at;
      EXPECT_LT(d.y, 0) << where << ": below the platform it copies";
      EXPECT_LT(d.x * l.platformX, 0) << where << ": towards the centre";
      EXPECT_LE(std::hypot(d.x, d.y), 1.5f + 1e-4f) << where;

      bool ok = engine::Log::Contains("-> Correcto, intentos: ");
      // Exactly one of the two outcome lines must be logged; both or neither fails.
      EXPECT_NE(ok, engine::Log::Contains("-> Fallido, intentos: ")) << where;
      engine::Color tint = SpriteOf(copy)->color;
      if (ok) {
        EXPECT_FALSE(Overlaps(copy)) << where;
        EXPECT_EQ(tint, engine::Color(0.5f, 1, 0.5f, 1)) << where;
        // The lower limit on the distance is asked only of a successful placement, while the upper
        // limit of 1.5 above holds for failed ones too.
        EXPECT_GE(std::hypot(d.x, d.y), cf->minRadious - 1e-4f) << where;
        placed += 1;
      } else {
        EXPECT_EQ(tint, engine::Color(1, 1, 1, 1)) << where << ": never a dark silhouette";
      }
      if (l.neighbours.empty()) {
        EXPECT_TRUE(ok) << where << ": an empty segment always has room";
      }
      runs += 1;
      // The old segment goes, with a step to let the destruction take effect, before the next
      // round builds its own at the same spot.
      engine::Destroy(segment);
      Step();
    }
  }
  // There are 4 layouts with 12 seeds each, so 48 runs, and `placed` must pass 24. The 24 runs
  // without neighbours must all succeed by the check above, so at least one crowded run has to
  // succeed as well.
  EXPECT_GT(placed, runs / 2) << "the crowded layouts find room now and then too";
}

TEST_F(CloneFatherTest, NoRoomAnywhereLeavesTheCopyUntintedAfterSevenTries) {
  GameObject* platform = PlatformIn(Segment(), "Platform_city", {0.5f, 1, 0});
  // Scaled 40 times both ways so that wherever the copy is tried, it meets the wall's bounds.
  GameObject* wall = Build(R"([{"name": "Wall", "scale": [40, 40], "components": [
      {"type": "SpriteRenderer", "sprite": "platforms/city_plain"}]}])")[0];
  // The wall has to belong to the segment, because the copy keeps clear of the segment's contents.
  wall->SetParent(segment, true);
  TubOn(platform);
  engine::Log::ClearCaptured();
  Step();
  ASSERT_EQ(Copies().size(), 1u);
  EXPECT_TRUE(engine::Log::Contains("-> Fallido, intentos: 0"));
  EXPECT_EQ(SpriteOf(Copies()[0])->color, engine::Color(1, 1, 1, 1)) << "not a black silhouette";
  EXPECT_NE(Copies()[0]->transform().position(), platform->transform().position()) << "left at its last try";
}

TEST_F(CloneFatherTest, TheCopyDoesNotDoubleWhatStandsOnThePlatform) {
  GameObject* platform = PlatformIn(Segment(), "Platform_city", {0.5f, 1, 0});
  // The gem is on the platform before the copy is made, so a plain copy of the platform with its
  // children would bring a second one along.
  GameObject* gem = engine::Instantiate(engine::Resources::Load("Diamantito"), platform);
  gem->transform().SetPosition(platform->transform().position() + Vector3{0, 0.3f, 0});
  TubOn(platform);
  Step();
  ASSERT_EQ(Copies().size(), 1u);
  Step();
  int riders = 0;
  // The copy is skipped because it may carry a PolledGameObject itself; what counts is anything
  // pooled beneath it.
  for (PolledGameObject* p : Copies()[0]->GetComponentsInChildren<PolledGameObject>(true))
    if (p->gameObject() != Copies()[0] && !p->gameObject()->markedForDestroy()) ++riders;
  EXPECT_EQ(riders, 0);
  EXPECT_FALSE(gem->markedForDestroy()) << "the original keeps its Diamantito";
}

TEST_F(CloneFatherTest, NoCopyUnlessTheCarrierStandsOnAPlatformOfASegment) {
  struct Case {
    const char* name;
    // A function rather than a ready object, so each scene is built inside the loop, after
    // `segment` has been reset.
    std::function<void()> make;
  };
  const Case cases[] = {
      {"carried by a platform of a segment",
       [&] {
         // Here the component sits on the platform itself, so its parent is the segment and not a
         // platform.
         PlatformIn(Segment(), "Platform_city", {0, 1, 0})->AddComponent<CloneFatherPlatform>();
       }},
      {"on a platform outside any segment",
       [&] {
         TubOn(PlatformIn(nullptr, "Platform_city", {0, 1, 0}));
       }},
      {"straight in a segment",
       [&] {
         // The tub's parent is the segment, with no platform in between to copy.
         GameObject* t = Spawn("BathTub", {0, 1, 0});
         t->SetParent(Segment(), true);
       }},
  };
  for (const Case& c : cases) {
    segment = nullptr;
    c.make();
    // One step is enough for a copy in the other tests, so two leave a margin. Earlier cases stay
    // in the world, so a late copy of theirs would be reported under a later case's name.
    Step(2);
    EXPECT_TRUE(Copies().empty()) << c.name;
  }
}

TEST_F(CloneFatherTest, TheCopyOfAMovingOrSwingingPlatformStandsStill) {
  for (const char* templ : {"MovingPlatform_city", "PlatformPingPong_city"}) {
    segment = nullptr;
    GameObject* platform = PlatformIn(Segment(), templ, {0.6f, 1, 0});
    TubOn(platform);
    Step();
    ASSERT_EQ(Copies().size(), 1u) << templ;
    GameObject* copy = Copies()[0];
    // Read after the step that placed the copy, so any later difference is movement of its own.
    // The comparison is exact because a still platform has no drift to allow for.
    Vector3 at = copy->transform().position();
    RunFor(1);
    EXPECT_EQ(copy->transform().position(), at) << templ;
    if (auto* m = copy->GetComponent<MovingPlatform>()) {
      EXPECT_EQ(m->movingSpeed, 0) << templ;
      // Guards against stopping the copy by changing the platform it was made from.
      EXPECT_NE(platform->GetComponent<MovingPlatform>()->movingSpeed, 0) << "the original keeps moving";
    }
    if (auto* pp = copy->GetComponent<PlatformPingPong>()) {
      EXPECT_EQ(pp->speed, 0) << templ;
      EXPECT_NE(platform->GetComponent<PlatformPingPong>()->speed, 0) << "the original keeps swinging";
    }
    engine::Destroy(segment);
    Step();
  }
}

}  // namespace
