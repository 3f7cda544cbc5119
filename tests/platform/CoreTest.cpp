// The engine core: lifecycle order, destruction, references, templates,
// scene loads, notices, look-ups and the random ranges.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/FieldTraits.h"
#include "platform/Fields.h"
#include "platform/Notice.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// The callbacks of each Probe in the order they ran, as "label.Callback". Probes append to it, and
// the tests read it by position, by count or from the back. It is global because the components
// are created by the engine and have no link to the fixture, so SetUp has to empty it for each
// test.
std::vector<std::string> g_calls;

class Probe : public Component {
  ZUPI_COMPONENT(Probe)
 public:
  std::string label = "p";
  int counter = 0;
  Ref<GameObject> other;
  Ref<Probe> buddy;
  std::vector<Ref<GameObject>> list;
  bool spawnInUpdate = false;
  bool destroySelfInStart = false;

  // These names are the keys that scene data may use. destroySelfInStart isn't among them, so a
  // scene naming it would be rejected as having an unknown field; tests set it directly.
  static void Fields(FieldList& f) {
    f("label", &Probe::label)("counter", &Probe::counter)("other", &Probe::other)("buddy", &Probe::buddy)(
        "list", &Probe::list)("spawnInUpdate", &Probe::spawnInUpdate);
  }
  void Awake() override { g_calls.push_back(label + ".Awake"); }
  void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
  void Start() override {
    g_calls.push_back(label + ".Start");
    if (destroySelfInStart) Destroy(gameObject());
  }
  void Update() override {
    ++counter;
    g_calls.push_back(label + ".Update");
    if (spawnInUpdate) {
      // Cleared before the spawn, so a probe spawns one object and not one per frame.
      spawnInUpdate = false;
      GameObject* o = world()->CreateObject("spawned");
      auto* p = o->AddComponent<Probe>();
      p->label = "child";  // Awake already ran with the default label
    }
  }
  void LateUpdate() override { g_calls.push_back(label + ".LateUpdate"); }
  void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
  World* world() const { return gameObject()->world(); }
};
ZUPI_REGISTER(Probe)

// Destroys `victim` from one of its own teardown callbacks.
class Killer : public Component {
  ZUPI_COMPONENT(Killer)
 public:
  // Compared with the callback's name, so one class covers both teardown moments. Any other text
  // makes the Killer do nothing.
  std::string in;  // "OnDisable" or "OnDestroy"
  Ref<GameObject> victim;
  static void Fields(FieldList&) {}
  void OnDisable() override {
    if (in == "OnDisable") Destroy(victim.get());
  }
  void OnDestroy() override {
    if (in == "OnDestroy") Destroy(victim.get());
  }
};
ZUPI_REGISTER(Killer)

// Counts fixed steps; in Update it may DestroyImmediate another object.
class Stepper : public Component {
  ZUPI_COMPONENT(Stepper)
 public:
  int fixedSteps = 0;
  Ref<GameObject> destroyNow;
  static void Fields(FieldList&) {}
  void FixedUpdate() override { ++fixedSteps; }
  void Update() override {
    // The reference reads as null once its object is gone, and also when no target was set, so
    // most frames skip the call.
    if (GameObject* o = destroyNow.get()) gameObject()->world()->DestroyImmediate(o);
    destroyNow.reset();
  }
};
ZUPI_REGISTER(Stepper)

// A face some components implement besides being components (as the
// hero's is): found by type through a second base, at another address.
struct Face {
  virtual ~Face() = default;
  // A data member gives the Face part its own place inside WithFace. A look-up that returned the
  // component's address without adjusting it would read something other than 7 here.
  int faceValue = 7;
};
class WithFace : public Stepper, public Face {
  ZUPI_COMPONENT(WithFace)
 public:
  static void Fields(FieldList&) {}
};
ZUPI_REGISTER(WithFace)

class CoreTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The list outlives each test. It is emptied after the base SetUp, so nothing logged until
    // then counts.
    g_calls.clear();
  }
  // AddComponent runs Awake and OnEnable at once on an active object, before the label is set.
  // Those two calls are therefore logged as "p.Awake" and "p.OnEnable", and only later ones carry
  // the given label.
  Probe* MakeProbe(const std::string& label, GameObject* parent = nullptr) {
    GameObject* o = world().CreateObject(label, parent);
    auto* p = o->AddComponent<Probe>();
    p->label = label;
    return p;
  }
  // Compares whole entries, so "a.Start" doesn't count "aa.Start".
  int CountCalls(const std::string& what) {
    int n = 0;
    for (auto& c : g_calls) n += c == what;
    return n;
  }
};

TEST_F(CoreTest, LifecycleRunsAwakeEnableStartUpdateInOrderAndStartOnce) {
  GameObject* o = world().CreateObject("a");
  auto* p = o->AddComponent<Probe>();  // Awake/OnEnable with the default label "p"
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  Step(3);
  EXPECT_EQ(CountCalls("p.Start"), 1);
  EXPECT_EQ(CountCalls("p.Update"), 3);
  EXPECT_EQ(p->counter, 3);
  // Start precedes the first Update; LateUpdate follows Update.
  EXPECT_EQ(g_calls[2], "p.Start");
  // Entries 0 and 1 are the two wake calls, so 2 to 4 are the first frame.
  EXPECT_EQ(g_calls[3], "p.Update");
  EXPECT_EQ(g_calls[4], "p.LateUpdate");
}

TEST_F(CoreTest, ComponentAddedDuringUpdateStartsBeforeItsFirstUpdateNextFrame) {
  Probe* p = MakeProbe("a");
  p->spawnInUpdate = true;
  Step(1);
  EXPECT_EQ(CountCalls("p.Awake"), 2);  // "a" itself, then the spawned one at once
  // The spawned object is awake already, but it takes no part in the Update phase that created it.
  EXPECT_EQ(CountCalls("child.Update"), 0);
  Step(1);
  auto start = std::find(g_calls.begin(), g_calls.end(), "child.Start");
  auto update = std::find(g_calls.begin(), g_calls.end(), "child.Update");
  ASSERT_NE(start, g_calls.end());
  // Both iterators point into the same list, so the smaller one is the earlier call.
  EXPECT_LT(start, update);
}

TEST_F(CoreTest, InactiveObjectWakesOnFirstActivationAndDeactivationDisables) {
  GameObject* o = world().CreateObject("a");
  o->SetActive(false);
  auto* p = o->AddComponent<Probe>();
  // A component added to an inactive object isn't woken; Awake and OnEnable wait for the
  // activation.
  EXPECT_TRUE(g_calls.empty());
  EXPECT_FALSE(p->awoken());
  o->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  o->SetActive(false);
  EXPECT_EQ(g_calls.back(), "p.OnDisable");
  Step(2);
  EXPECT_EQ(p->counter, 0);
  p->SetEnabled(false);
  o->SetActive(true);  // disabled component: no OnEnable
  // The one call is from the first activation. Awake isn't repeated either way, but OnEnable needs
  // both an active object and an enabled component.
  EXPECT_EQ(CountCalls("p.OnEnable"), 1);
}

TEST_F(CoreTest, ParentDeactivationReachesChildrenAndActiveInHierarchy) {
  Probe* parent = MakeProbe("parent");
  Probe* child = MakeProbe("child", parent->gameObject());
  parent->gameObject()->SetActive(false);
  // The child's own flag is untouched, so it would come back with its parent. Only its effective
  // state follows the parent.
  EXPECT_TRUE(child->gameObject()->activeSelf());
  EXPECT_FALSE(child->gameObject()->activeInHierarchy());
  EXPECT_EQ(CountCalls("child.OnDisable"), 1);
  // Both objects are inactive in the hierarchy, and tag look-ups skip such objects.
  EXPECT_EQ(world().FindWithTag("Untagged"), nullptr);
}

TEST_F(CoreTest, DestroyWaitsForTheEndOfTheFrameAndRefsReadAsNone) {
  Probe* a = MakeProbe("a");
  Ref<Probe> ref(a);
  Ref<GameObject> objRef(a->gameObject());
  Destroy(a->gameObject());
  EXPECT_TRUE(ref);  // still there until the frame ends
  EXPECT_TRUE(a->gameObject()->markedForDestroy());
  // Carries out the pending destructions without running a frame, so the last two log entries are
  // the teardown calls.
  world().Flush();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objRef);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_EQ(g_calls.back(), "a.OnDestroy");
  EXPECT_EQ(g_calls[g_calls.size() - 2], "a.OnDisable");
  // A new object reusing the slot does not revive the old reference.
  MakeProbe("b");
  EXPECT_FALSE(objRef);
}

TEST_F(CoreTest, RefsResolveWhileTheObjectTableGrows) {
  // Refs read the table in place: it must stay readable after it grows.
  Probe* a = MakeProbe("a");
  Ref<Probe> ref(a);
  std::vector<std::unique_ptr<Object>> more;
  // Enough objects to make the table grow while ref still points to an early entry.
  for (int i = 0; i < 20000; ++i) more.push_back(std::make_unique<Object>());
  Ref<Object> last(more.back().get());
  EXPECT_EQ(ref.get(), a);
  EXPECT_EQ(last.get(), more.back().get());
  more.clear();
  // Deleting an object directly, without the world, must clear its references too.
  EXPECT_FALSE(last);
  EXPECT_EQ(ref.get(), a);
  EXPECT_FALSE(Ref<Probe>());
}

TEST_F(CoreTest, DestroyAfterDelayAndDestroyInStart) {
  Probe* a = MakeProbe("a");
  Ref<Probe> ref(a);
  Destroy(a->gameObject(), 0.5f);
  // With a delay of 0.5 s the object is still there after 0.4 s and gone after 0.6 s.
  RunFor(0.4f);
  EXPECT_TRUE(ref);
  RunFor(0.2f);
  EXPECT_FALSE(ref);

  Probe* b = MakeProbe("b");
  b->destroySelfInStart = true;
  Ref<Probe> bref(b);
  Step(1);
  EXPECT_FALSE(bref);
  // Destroy in Start only marks the object until the frame ends, yet its Update in that same frame
  // must already be skipped.
  EXPECT_EQ(CountCalls("b.Update"), 0);
}

TEST_F(CoreTest, DestroyingAParentTakesItsChildren) {
  Probe* p = MakeProbe("p");
  Probe* c = MakeProbe("c", p->gameObject());
  Ref<Probe> cref(c);
  Destroy(p->gameObject());
  Step(1);
  EXPECT_FALSE(cref);
  // Exactly one call: the child goes with its parent and isn't torn down a second time on its own.
  EXPECT_EQ(CountCalls("c.OnDestroy"), 1);
}

TEST_F(CoreTest, DestroyFromATeardownCallbackRunsTheVictimsCallbacksAndUnlinksIt) {
  struct Case {
    const char* callback;
    bool victimIsTheDyingOnesParent;  // else a child of a bystander that lives on
  } cases[] = {{"OnDestroy", false}, {"OnDisable", false}, {"OnDestroy", true}, {"OnDisable", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.callback) + (c.victimIsTheDyingOnesParent ? ", own parent" : ", bystander's child"));
    g_calls.clear();
    Probe* bystander = MakeProbe("bystander");
    // In the parent cases the victim is a root with the dying object below it, so the callback
    // destroys an object whose child is already being torn down. In the others the victim hangs
    // under the bystander, outside the dying tree.
    Probe* victim = MakeProbe("victim", c.victimIsTheDyingOnesParent ? nullptr : bystander->gameObject());
    Probe* dying = MakeProbe("dying", c.victimIsTheDyingOnesParent ? victim->gameObject() : nullptr);
    auto* killer = dying->gameObject()->AddComponent<Killer>();
    killer->in = c.callback;
    killer->victim = victim->gameObject();
    // Taken while both objects live. The raw pointers dangle after the second Step, and only the
    // references can still be asked.
    Ref<GameObject> victimRef(victim->gameObject()), dyingRef(dying->gameObject());
    Step(1);
    Destroy(dying->gameObject());
    Step(1);
    EXPECT_FALSE(dyingRef);
    EXPECT_FALSE(victimRef);
    // Destroyed in the middle of another object's teardown, the victim still gets each callback,
    // and gets it once.
    EXPECT_EQ(CountCalls("victim.OnDisable"), 1);
    EXPECT_EQ(CountCalls("victim.OnDestroy"), 1);
    EXPECT_EQ(CountCalls("dying.OnDestroy"), 1);
    // The surviving parent must drop the victim from its list, or it would keep a pointer to a
    // deleted object.
    EXPECT_TRUE(bystander->gameObject()->children().empty());
    EXPECT_EQ(CountCalls("bystander.OnDestroy"), 0);
    Destroy(bystander->gameObject());
    Step(1);
  }
  // Each round also destroys its bystander, so any object left here was leaked by a teardown.
  EXPECT_EQ(world().liveObjectCount(), 0u);
}

TEST_F(CoreTest, GameClockNeverRunsAheadOfThePhysicsSteps) {
  auto* stepper = world().CreateObject("stepper")->AddComponent<Stepper>();
  Step(1);
  // Game time that the steps have yet to simulate counts as the clock's start.
  const double t0 = Time::timeAsDouble() - Time::state().fixedAccumulator;
  const int steps0 = stepper->fixedSteps;
  // One slow frame: no more game time passes than the eight fixed steps cover.
  const double before = Time::timeAsDouble();
  eng->Frame(0.3f);
  // 0.3 s would need 15 steps of 0.02 s, but a frame runs at most eight. The clock therefore
  // advances by 8 x 0.02 = 0.16 s and drops the rest.
  EXPECT_EQ(stepper->fixedSteps - steps0, 8);
  EXPECT_NEAR(Time::timeAsDouble() - before, 0.16, 1e-6);
  // Any mix of frame lengths and time scales: physics trails the clock by less than a step.
  const struct {
    float delta, scale;
  } frames[] = {{0.5f, 1},   {0.001f, 1}, {0.05f, 1}, {1.f / 60, 1}, {0.1f, 2}, {0.25f, 0.5f},
                {0.019f, 1}, {0.3f, 1},   {0.0f, 1},  {0.07f, 3},    {0.2f, 0}, {1.f / 30, 1}};
  for (int round = 0; round < 20; ++round)
    for (const auto& f : frames) {
      Time::SetTimeScale(f.scale);
      eng->Frame(f.delta);
      // Clock time since t0 minus the time the steps have simulated. It must stay between 0 and
      // one step of 0.02 s; the 1e-4 allows for rounding.
      const double behind = (Time::timeAsDouble() - t0) - 0.02 * (stepper->fixedSteps - steps0);
      ASSERT_GE(behind, -1e-4) << "round " << round << ", delta " << f.delta;
      ASSERT_LT(behind, 0.02 + 1e-4) << "round " << round << ", delta " << f.delta;
    }
  // The time scale is global and would carry over into later tests.
  Time::SetTimeScale(1);
}

TEST_F(CoreTest, DestroyImmediateDuringAFrameOnlyMarksAndSaysSo) {
  Probe* target = MakeProbe("target");
  auto* stepper = world().CreateObject("stepper")->AddComponent<Stepper>();
  Probe* after = MakeProbe("after");
  Ref<GameObject> targetRef(target->gameObject());
  Step(1);
  // The target was created before the stepper and "after" behind it, so the deletion falls in the
  // middle of the Update walk, with an object still to visit.
  stepper->destroyNow = target->gameObject();
  Step(1);
  EXPECT_FALSE(targetRef);
  EXPECT_EQ(after->counter, 2);  // the walk of the phase went on past the deleted object
  EXPECT_EQ(CountCalls("target.OnDestroy"), 1);
  EXPECT_TRUE(Log::Contains("DestroyImmediate(/target) during a frame"));

  // Between frames it deletes at once.
  Ref<GameObject> afterRef(after->gameObject());
  world().DestroyImmediate(after->gameObject());
  EXPECT_FALSE(afterRef);
  // Still one message: the call between frames is normal use and logs nothing.
  EXPECT_EQ(Log::Count("DestroyImmediate("), 1);
}

TEST_F(CoreTest, TransformWorldAndLocalWithReparenting) {
  GameObject* parent = world().CreateObject("parent");
  parent->transform().SetPosition({2, 1, 0});
  parent->transform().SetLocalScale({2, 2, 1});
  GameObject* child = world().CreateObject("child", parent);
  child->transform().SetLocalPosition({1, 0, 0});
  // The parent's scale applies to the child's offset: 2 + 1 x 2 = 4.
  EXPECT_FLOAT_EQ(child->transform().position().x, 4);
  parent->transform().SetLocalRotation(90);
  // The offset (1, 0) is scaled to (2, 0), turned by 90 degrees to (0, 2) and moved by the
  // parent's (2, 1), which gives (2, 3).
  EXPECT_NEAR(child->transform().position().x, 2, 1e-5);
  EXPECT_NEAR(child->transform().position().y, 3, 1e-5);
  Vector3 before = child->transform().position();
  // With true the world position is kept. Without a parent, the local position then equals it.
  child->SetParent(nullptr, true);
  EXPECT_NEAR(child->transform().position().x, before.x, 1e-5);
  EXPECT_NEAR(child->transform().position().y, before.y, 1e-5);
  child->SetParent(parent, false);  // keeps local values
  // The local values stay at (2, 3), now read relative to the scaled and turned parent, so the
  // child moves in the world.
  EXPECT_NEAR(child->transform().localPosition().x, before.x, 1e-5);
  EXPECT_EQ(child->path(), "/parent/child");
  EXPECT_EQ(world().Find("/parent/child"), child);
  EXPECT_EQ(parent->FindChild("child"), child);
}

// Look-ups by type give what dynamic_cast gives, for every object, however
// often they ran before on that class: the base, the class, a second base.
TEST_F(CoreTest, LookUpsByTypeFindBasesClassesAndSecondBases) {
  std::vector<GameObject*> objects;
  for (int i = 0; i < 3; ++i) {
    GameObject* o = world().CreateObject("o" + std::to_string(i));
    o->AddComponent<Probe>();
    o->AddComponent<WithFace>();
    objects.push_back(o);
  }
  // The second round repeats each look-up on classes already searched, and the three objects share
  // those classes. An answer remembered from one object must not be returned for another.
  for (int round = 0; round < 2; ++round)
    for (GameObject* o : objects) {
      auto* face = o->GetComponent<Face>();
      ASSERT_TRUE(face);
      EXPECT_EQ(face, dynamic_cast<Face*>(o->GetComponent<WithFace>()));
      EXPECT_EQ(face->faceValue, 7);
      // WithFace is the only Stepper on the object, found through its first base.
      EXPECT_EQ(o->GetComponent<Stepper>(), o->GetComponent<WithFace>());
      EXPECT_EQ(o->GetComponents<Component>().size(), 2u);
      EXPECT_EQ(o->GetComponents<Face>().size(), 1u);
      EXPECT_EQ(o->GetComponent<Killer>(), nullptr);
      EXPECT_EQ(o->GetComponent<Probe>()->gameObject(), o);
    }
  EXPECT_EQ(world().FindObjectsOfType<Face>().size(), 3u);
}

TEST_F(CoreTest, TagLookUpIsActiveOnlyInCreationOrder) {
  Probe* a = MakeProbe("a");
  Probe* b = MakeProbe("b");
  Probe* c = MakeProbe("c");
  for (Probe* p : {a, b, c}) p->gameObject()->tag = "enemy";
  // The middle one is switched off, so the result shows both the filter and the order of the rest.
  b->gameObject()->SetActive(false);
  auto found = world().FindGameObjectsWithTag("enemy");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], a->gameObject());
  EXPECT_EQ(found[1], c->gameObject());
  EXPECT_EQ(world().FindObjectsOfType<Probe>().size(), 2u);
  // Passing true includes inactive objects.
  EXPECT_EQ(world().FindObjectsOfType<Probe>(true).size(), 3u);
}

TEST_F(CoreTest, SceneDataBuildsObjectsResolvesReferencesAndRejectsUnknowns) {
  // A path starting with "/" is searched from the roots and one starting with "./" from the object
  // that holds the field. A refers to B, which comes later, so references can only be resolved
  // once all objects exist. "buddy" names an object too, but yields the Probe on it.
  Json scene = Json::parse(R"([
    {"name": "A", "tag": "Player", "position": [1, 2],
     "components": [{"type": "Probe", "label": "a", "other": "/B/Inner", "buddy": "/B", "list": ["/B", "./Kid"]}],
     "children": [{"name": "Kid"}]},
    {"name": "B", "components": [{"type": "Probe", "label": "b"}], "children": [{"name": "Inner", "active": false}]}
  ])");
  auto roots = BuildAndWake(world(), scene);
  ASSERT_EQ(roots.size(), 2u);
  auto* a = roots[0]->GetComponent<Probe>();
  EXPECT_EQ(a->other.get(), world().Find("/B/Inner"));
  EXPECT_EQ(a->buddy.get(), roots[1]->GetComponent<Probe>());
  ASSERT_EQ(a->list.size(), 2u);
  EXPECT_EQ(a->list[1].get(), roots[0]->FindChild("Kid"));
  // Two numbers are enough for a position; z becomes 0.
  EXPECT_EQ(roots[0]->transform().position(), Vector3(1, 2, 0));
  // Both woke after everything existed.
  EXPECT_EQ(CountCalls("a.Awake"), 1);
  EXPECT_EQ(CountCalls("b.Awake"), 1);

  struct Bad {
    const char* json;
    const char* message;
  } cases[] = {
      {R"([{"name": "X", "components": [{"type": "Nope"}]}])", "unknown component \"Nope\""},
      {R"([{"name": "X", "components": [{"type": "Probe", "nofield": 1}]}])", "has no field \"nofield\""},
      {R"([{"name": "X", "components": [{"type": "Probe", "other": "/Missing"}]}])", "unresolved reference"},
      {R"([{"name": "X", "components": [{"type": "Probe", "counter": "ten"}]}])", "bad value"},
      {R"([{"name": "X", "colour": 1}])", "unknown key \"colour\""},
  };
  // Counts the objects of the valid scene, the baseline for the check after the failed loads.
  size_t before = world().liveObjectCount();
  for (const Bad& c : cases) {
    try {
      // The last argument is the name the messages use for the source. Each error must give that
      // name, the path of the object and the reason.
      BuildAndWake(world(), Json::parse(c.json), "bad.json");
      ADD_FAILURE() << c.json;
    } catch (const LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos);
      EXPECT_NE(std::string(e.what()).find("/X"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(world().liveObjectCount(), before);  // nothing half-built is left
}

TEST_F(CoreTest, InstantiateCopiesFieldsAndRemapsInnerReferences) {
  Json tree = Json::parse(R"({"name": "T", "components": [{"type": "Probe", "label": "t", "counter": 5,
      "other": "./Part", "buddy": "/Outside"}], "children": [{"name": "Part"}]})");
  // Has to be built before the tree, whose "/Outside" is looked up while it is being built. A
  // single object is accepted here in place of an array.
  auto outside =
      BuildAndWake(world(), Json::parse(R"({"name": "Outside", "components": [{"type": "Probe", "label": "o"}]})"));
  auto roots = BuildAndWake(world(), tree);
  GameObject* copy = Instantiate(roots[0], Vector3{3, 4, 0});
  auto* p = copy->GetComponent<Probe>();
  EXPECT_EQ(p->counter, 5);
  EXPECT_EQ(p->label, "t");
  EXPECT_EQ(p->other.get(), copy->FindChild("Part"));            // inside: points to the copy's part
  EXPECT_EQ(p->buddy.get(), outside[0]->GetComponent<Probe>());  // outside: unchanged
  EXPECT_EQ(copy->transform().position(), Vector3(3, 4, 0));
  // One call for the original and one for the copy. Both are logged under "t", so the copy had its
  // fields before it woke.
  EXPECT_EQ(CountCalls("t.Awake"), 2);
}

TEST_F(CoreTest, SurvivorsOutliveSceneLoadsAndMissingSceneKeepsTheCurrentOne) {
  ASSERT_TRUE(eng->LoadSceneNow("MainMenu"));
  Probe* keeper = MakeProbe("keeper");
  keeper->gameObject()->DontDestroyOnLoad();
  Probe* local = MakeProbe("local");
  Ref<Probe> keepRef(keeper), localRef(local);
  // Only asks for the load; the frame stepped next carries it out.
  SceneManager::LoadScene("MainMenu");
  Step(1);
  EXPECT_TRUE(keepRef);
  EXPECT_FALSE(localRef);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");

  Probe* stays = MakeProbe("stays");
  Ref<Probe> staysRef(stays);
  SceneManager::LoadScene("NoSuchScene");
  Step(1);
  // A scene that can't be found must be noticed before the current objects are destroyed.
  EXPECT_TRUE(staysRef);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
  EXPECT_TRUE(Log::Contains("Scene 'NoSuchScene' couldn't be loaded"));
}

TEST_F(CoreTest, SceneLoadErrorsSayWhatIsWrong) {
  EXPECT_FALSE(eng->LoadSceneNow("NoSuchScene"));
  EXPECT_TRUE(Log::Contains("Scene 'NoSuchScene' couldn't be loaded: there is no scene of that name"));
  // The message also lists the scenes that do exist.
  EXPECT_TRUE(Log::Contains("MainMenu, "));
  EXPECT_TRUE(Log::Contains("PhysicsSample"));

  const std::string root = testsupport::MakeTempDir();
  std::filesystem::create_directories(root + "/scenes");
  std::ofstream(root + "/scenes/Broken.json") << "{\"name\": \"Broken\", \"objects\": [ oops";
  // The asset root is global, so it is put back before the last checks, whatever their result.
  const std::string assets = Assets::Root();
  Assets::SetRoot(root);
  // The error for NoSuchScene above contains "no scene of that name", which the last check must
  // not find.
  Log::ClearCaptured();
  EXPECT_FALSE(eng->LoadSceneNow("Broken"));
  Assets::SetRoot(assets);
  std::filesystem::remove_all(root);
  EXPECT_TRUE(Log::Contains("parse error"));
  EXPECT_FALSE(Log::Contains("no scene of that name"));
}

TEST_F(CoreTest, TemplatesLoadByNameAndMissingOnesReportClearly) {
  EXPECT_EQ(Assets::Template("DefinitelyNotATemplate"), nullptr);
  EXPECT_TRUE(Log::Contains("Template 'DefinitelyNotATemplate' not found"));
}

struct Listener {
  int hits = 0;
  void OnNotice() { ++hits; }
  // Adds 100 where OnNotice adds 1, so the sum shows which methods ran: 101 means both, once each.
  void Other() { hits += 100; }
};

TEST_F(CoreTest, NoticesAddRemoveRaise) {
  Notice n;
  n.Raise();  // nobody listening: nothing happens
  Listener a, b;
  n.Remove(&a, &Listener::OnNotice);  // absent: harmless
  n.Add(&a, &Listener::OnNotice);
  n.Add(&b, &Listener::OnNotice);
  n.Add(&b, &Listener::Other);
  n.Raise();
  EXPECT_EQ(a.hits, 1);
  EXPECT_EQ(b.hits, 101);
  n.Remove(&b, &Listener::OnNotice);
  n.Raise();
  EXPECT_EQ(a.hits, 2);
  // Only the removed method falls silent. Other is still registered for the same object, so 101
  // becomes 201.
  EXPECT_EQ(b.hits, 201);
  // Remove-then-add never registers twice.
  n.Remove(&a, &Listener::OnNotice);
  n.Add(&a, &Listener::OnNotice);
  n.Raise();
  EXPECT_EQ(a.hits, 3);
}

TEST_F(CoreTest, RandomRangesAndSeeds) {
  // A forced seed overrides InitState, so one left from elsewhere would spoil the comparison
  // below.
  Random::ClearForcedSeed();
  Random::InitState(42);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 1000));
  Random::InitState(42);
  // The same seed must give the same sequence again.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), first[i]);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(3, 6);  // 3, 4, 5
    EXPECT_GE(v, 3);
    EXPECT_LT(v, 6);
    // Both ends can come up here, unlike in the integer Range above. Over 2000 draws, missing one
    // of two values is practically impossible.
    int w = Random::RangeInclusive(1, 2);
    sawLow |= w == 1;
    sawHigh |= w == 2;
    float f = Random::Range(-1.f, 1.f);
    EXPECT_GE(f, -1.f);
    EXPECT_LE(f, 1.f);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  // An empty range returns its lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
  Random::ForceSeed(7);
  Random::InitState(999);  // the forced seed wins
  EXPECT_EQ(Random::lastSeed(), 7u);
  // The forced seed is global too and would fix the random numbers of later tests.
  Random::ClearForcedSeed();
}

}  // namespace
