/*
 * Runs the Box2D world for the engine and answers ray and overlap queries against it. Contacts
 * come from three sources, namely Box2D's callbacks, the sweep of fast bodies and the kinematic
 * overlap test, and meet in events_, which Deliver drains to the components. Meanwhile pairs_
 * counts the fixture contacts behind each collider pair, so that several touching fixtures still
 * give one enter and one exit. The stages of FixedStep depend on their order, as each reads what
 * the earlier ones left. Gravity and the layer masks are globals here, so they exist before any
 * world does.
 */
#include "platform/physics/Physics2D.h"

#include <algorithm>
#include <set>

#include <box2d/b2_time_of_impact.h>
#include <box2d/box2d.h>

#include "platform/Engine.h"
#include "platform/physics/Box2DMath.h"

namespace engine {

namespace {
// Every fixture whose box touches `area`, into `found` (emptied first; a
// buffer kept by the caller, so that a step allocates nothing).
void FixturesIn(b2World& world, const b2AABB& area, std::vector<b2Fixture*>& found) {
  struct Query : b2QueryCallback {
    std::vector<b2Fixture*>* found;
    bool ReportFixture(b2Fixture* f) override {
      found->push_back(f);
      return true;
    }
  } q;
  found.clear();
  q.found = &found;
  // Box2D compares its enlarged broad-phase boxes, so a result may not really touch the area, and
  // a shape with several children can be listed more than once. Callers test the exact shapes and
  // handle repeats.
  world.QueryAABB(&q, area);
}
}  // namespace
using namespace physics;

namespace {
// Kept outside the world so it can be set before one exists; the constructor and each FixedStep
// copy it in.
Vector2 g_gravity{0, -9.81f};
uint32_t g_layerMasks[32] = {};  // bit b set in [a]: layers a and b ignore each other

bool LayersIgnore(int a, int b) {
  // Layers outside 0..31 are never ignored; the check also keeps the array index and the shift in
  // range.
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (g_layerMasks[a] >> b) & 1u;
}

// A missing collider, or one without an object, counts as layer 0.
int LayerOf(const Collider2D* c) { return c && c->gameObject() ? c->gameObject()->layer : 0; }

bool InMask(const Collider2D* c, int mask) {
  int layer = LayerOf(c);
  // Mask 4 admits layer 2, since 4 >> 2 is 1. A layer outside 0..31 has no bit and passes any
  // mask.
  return layer < 0 || layer > 31 || ((static_cast<uint32_t>(mask) >> layer) & 1u);
}
}  // namespace

// ---- Box2D callbacks: record only --------------------------------------------

struct PhysicsWorld2D::Listener : b2ContactListener {
  PhysicsWorld2D* owner;
  explicit Listener(PhysicsWorld2D* o) : owner(o) {}
  void BeginContact(b2Contact* c) override { owner->OnBegin(c); }
  void EndContact(b2Contact* c) override { owner->OnEnd(c); }
};

struct PhysicsWorld2D::Filter : b2ContactFilter {
  PhysicsWorld2D* owner;
  explicit Filter(PhysicsWorld2D* o) : owner(o) {}
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return owner->ShouldCollide(a, b); }
};

// Where one dynamic body stood before the step. RecordSweeps fills it and CheckSweeps compares it
// with the pose after the step.
struct PhysicsWorld2D::Sweep {
  // Kept beside the raw body pointer so that CheckSweeps can tell whether that body still belongs
  // to a living component before using it.
  Ref<Rigidbody2D> rb;
  b2Body* body = nullptr;
  b2Vec2 c0{0, 0};
  float a0 = 0;
  // In the order of the body's fixture list, which CheckSweeps walks in step with it.
  std::vector<b2AABB> boxes0;  // per fixture, at the start of the step
  float minHalfExtent = 0;
};

// ---- the world -------------------------------------------------------------------

PhysicsWorld2D::PhysicsWorld2D()
    : world_(std::make_unique<b2World>(ToB2(g_gravity))),
      listener_(std::make_unique<Listener>(this)),
      filter_(std::make_unique<Filter>(this)) {
  world_->SetContactListener(listener_.get());
  world_->SetContactFilter(filter_.get());
  world_->SetContinuousPhysics(true);
}

PhysicsWorld2D::~PhysicsWorld2D() {
  // Bodies still alive (engine teardown) must not touch the world afterwards.
  world_->SetContactListener(nullptr);
  // The lists hold Refs, so components already destroyed come back null and are skipped.
  for (auto& r : bodies_)
    if (Rigidbody2D* rb = r.get()) rb->ForgetWorld();
  for (auto& r : staticColliders_)
    if (Collider2D* c = r.get()) c->ForgetWorld();
}

PhysicsWorld2D* PhysicsWorld2D::Get() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  if (auto* pw = e->GetSystem<PhysicsWorld2D>()) return pw;
  return &e->AddSystem<PhysicsWorld2D>();
}

// There is no matching removal: SyncAll drops entries that have died or no longer hold a body.
void PhysicsWorld2D::AddBody(Rigidbody2D* rb) { bodies_.push_back(rb); }
void PhysicsWorld2D::AddStaticCollider(Collider2D* c) { staticColliders_.push_back(c); }

bool PhysicsWorld2D::ShouldCollide(const b2Fixture* a, const b2Fixture* b) const {
  const b2Filter& fa = a->GetFilterData();
  const b2Filter& fb = b->GetFilterData();
  // A custom filter replaces Box2D's default test, so the category and mask bits are checked here.
  // Both sides must accept each other.
  if ((fa.maskBits & fb.categoryBits) == 0 || (fb.maskBits & fa.categoryBits) == 0) return false;
  return !LayersIgnore(LayerOf(Collider2D::FromFixture(a)), LayerOf(Collider2D::FromFixture(b)));
}

// Leaves normal, points, separation and velocities at zero. Enter events fill in what they need
// afterwards; exit events stay as made here.
PhysicsWorld2D::Event PhysicsWorld2D::MakeEvent(EventKind kind, Ref<Collider2D> a, Ref<Collider2D> b) {
  Event e;
  e.kind = kind;
  e.a = a;
  e.b = b;
  return e;
}

// Puts the lower instance id first, so the colliders 7 and 3 give {3, 7} whichever way round they
// come. Both pointers must be non-null.
PhysicsWorld2D::PairKey PhysicsWorld2D::KeyOf(const Collider2D* a, const Collider2D* b) {
  uint64_t x = a->instanceId(), y = b->instanceId();
  return x < y ? PairKey{x, y} : PairKey{y, x};
}

bool PhysicsWorld2D::AreTouching(const Collider2D* a, const Collider2D* b) const {
  auto it = pairs_.find(KeyOf(a, b));
  return it != pairs_.end() && it->second.touching > 0;
}

void PhysicsWorld2D::OnBegin(b2Contact* contact) {
  Collider2D* ca = Collider2D::FromFixture(contact->GetFixtureA());
  Collider2D* cb = Collider2D::FromFixture(contact->GetFixtureB());
  // Two fixtures of the same collider do not count as a contact.
  if (!ca || !cb || ca == cb) return;
  PairKey key = KeyOf(ca, cb);
  Pair& p = pairs_[key];
  // Only the first fixture contact of a pair raises an event. If two fixtures touch, the count
  // goes 0, 1, 2 and the second one returns here.
  if (p.touching++ > 0) return;
  bool swap = ca->instanceId() > cb->instanceId();
  p.a = swap ? cb : ca;
  p.b = swap ? ca : cb;
  // Stored with the pair, so the exit is of the same kind as the enter even though OnEnd does not
  // look at the sensor flags.
  p.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
  p.enteredAtStep = steps_;
  Event e = MakeEvent(p.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, p.a, p.b);
  if (!p.trigger) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    Vector2 n = FromB2(wm.normal);  // from fixture A to fixture B
    // Box2D's normal follows its own fixture order, the event's follows instance ids. With ids 9
    // and 4 and a normal of (0, 1), collider 4 becomes a and the normal is stored as (0, -1).
    e.normalAtoB = swap ? -n : n;
    for (int i = 0; i < contact->GetManifold()->pointCount; ++i) e.points.push_back(FromB2(wm.points[i]));
    // The first separation is only meaningful if the manifold has a point.
    e.separation = contact->GetManifold()->pointCount ? wm.separations[0] : 0;
  }
  b2Body* ba = p.a->body();
  b2Body* bb = p.b->body();
  // For contacts found at the start of a step this is the speed before the solver responds to the
  // touch, which is what the relative velocity should show.
  if (ba) e.velocityA = FromB2(ba->GetLinearVelocity());
  if (bb) e.velocityB = FromB2(bb->GetLinearVelocity());
  events_.push_back(std::move(e));
}

// Box2D also calls this when a touching fixture or body is destroyed between steps; the exit then
// waits in events_ until the next Deliver.
void PhysicsWorld2D::OnEnd(b2Contact* contact) {
  Collider2D* ca = Collider2D::FromFixture(contact->GetFixtureA());
  Collider2D* cb = Collider2D::FromFixture(contact->GetFixtureB());
  if (!ca || !cb) return;
  auto it = pairs_.find(KeyOf(ca, cb));
  if (it == pairs_.end()) return;
  // Other fixtures of the two colliders still touch, so the pair stays open.
  if (--it->second.touching > 0) return;
  // Copied first, because erasing the entry destroys the Refs and the flag the event needs.
  Pair p = it->second;
  pairs_.erase(it);
  events_.push_back(MakeEvent(p.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, p.a, p.b));
}

namespace {
// Syncs every entry still alive and holding a body, and drops the others, in
// one pass (each Ref is looked up once). Entries a sync appends are visited too.
template <class T, class Live>
void SyncList(std::vector<Ref<T>>& list, Live live) {
  size_t kept = 0;
  // Indexed, with the size read anew each time, because SyncToBody may append to the list and move
  // its storage.
  for (size_t i = 0; i < list.size(); ++i) {
    T* item = list[i].get();
    if (!item || !live(item)) continue;
    // Closes the gaps as it goes: from A, dead, C, the entry C moves to slot 1 and the list is cut
    // to two. The move comes before the sync, while slot i is still known to hold this item.
    if (kept != i) list[kept] = list[i];
    ++kept;
    item->SyncToBody();
  }
  list.resize(kept);
}
}  // namespace

void PhysicsWorld2D::SyncAll() {
  SyncList(bodies_, [](Rigidbody2D* rb) { return rb->body() != nullptr; });
  SyncList(staticColliders_, [](Collider2D* c) { return c->ownsBody(); });
}

void PhysicsWorld2D::FixedStep(float dt) {
  // Raised first, so pairs opened in this step carry its number and Deliver can hold back their
  // stay callbacks.
  ++steps_;
  SyncAll();
  world_->SetGravity(ToB2(g_gravity));
  // Must come after SyncAll and before Step: a teleport applied by the sync then belongs to the
  // starting pose and is not swept as movement.
  RecordSweeps();
  // 8 velocity iterations and 3 position iterations per step.
  world_->Step(dt, 8, 3);
  // Needs the poses and the events that Step has just produced.
  CheckSweeps();
  TrackKinematicTriggers();
  // Before Deliver, so callbacks already see the transforms of this step.
  CopyPosesToTransforms();
  Deliver();
}

void PhysicsWorld2D::CopyPosesToTransforms() {
  for (size_t i = 0; i < bodies_.size(); ++i)
    if (Rigidbody2D* rb = bodies_[i].get()) rb->SyncFromBody();
}

// ---- no tunnelling through triggers ---------------------------------------------
// Box2D's continuous collision ignores sensors, so a fast body can cross a thin
// trigger between two steps. Each step the dynamic bodies that moved further
// than their own size are swept against the triggers along their path.

void PhysicsWorld2D::RecordSweeps() {
  // The records (and their boxes) are kept from step to step and refilled.
  sweepCount_ = 0;
  for (auto& r : bodies_) {
    Rigidbody2D* rb = r.get();
    b2Body* b = rb ? rb->body() : nullptr;
    // Sleeping, disabled and non-dynamic bodies get no record, nor do bodies without fixtures.
    if (!b || !b->IsEnabled() || b->GetType() != b2_dynamicBody || !b->IsAwake() || !b->GetFixtureList()) continue;
    // Grows only when all records are in use. Records at or beyond sweepCount_ are left from
    // earlier steps and must not be read.
    if (sweepCount_ == sweeps_.size()) sweeps_.emplace_back();
    Sweep& s = sweeps_[sweepCount_++];
    s.rb = rb;
    s.body = b;
    s.c0 = b->GetWorldCenter();
    s.a0 = b->GetAngle();
    s.boxes0.clear();
    // A large start value, so the first fixture's extent replaces it.
    s.minHalfExtent = 1e9f;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      b2AABB box;
      f->GetShape()->ComputeAABB(&box, b->GetTransform(), 0);
      // A shape with several children, such as a chain, gets the union of their boxes.
      for (int32 i = 1; i < f->GetShape()->GetChildCount(); ++i) {
        b2AABB more;
        f->GetShape()->ComputeAABB(&more, b->GetTransform(), i);
        box.Combine(more);
      }
      s.boxes0.push_back(box);
      // Half sizes: a box 1 wide and 0.2 high gives about 0.5 and 0.1, so 0.1 is the one that
      // counts.
      b2Vec2 ext = box.GetExtents();
      s.minHalfExtent = std::min(s.minHalfExtent, std::min(ext.x, ext.y));
    }
  }
}

void PhysicsWorld2D::CheckSweeps() {
  // The pairs Box2D reported this step, gathered only when a body went far.
  std::set<PairKey> seenThisStep;
  bool gathered = false;

  for (size_t si = 0; si < sweepCount_; ++si) {
    const Sweep& s = sweeps_[si];
    // The component may be gone or hold another body by now. The stored pointer is compared here
    // before anything reads through it.
    if (!s.rb || s.rb->body() != s.body) continue;
    b2Body* body = s.body;
    b2Vec2 c1 = body->GetWorldCenter();
    // Measured on the centre of mass. With a smallest half extent of 0.1 the sweep starts beyond
    // 0.18, a little less than the body's full thickness of 0.2.
    if ((c1 - s.c0).Length() <= 1.8f * s.minHalfExtent) continue;  // cannot skip anything this short
    if (!gathered) {
      // A pair that already has an event in the buffer is left alone, so the sweep does not report
      // it a second time.
      for (const Event& e : events_)
        if (e.a && e.b) seenThisStep.insert(KeyOf(e.a.get(), e.b.get()));
      gathered = true;
    }
    size_t fi = 0;
    // Matching boxes to fixtures by position relies on the fixture list not changing during the
    // step; the contact callbacks only record, so they leave it as it was.
    for (b2Fixture* mine = body->GetFixtureList(); mine && fi < s.boxes0.size(); mine = mine->GetNext(), ++fi) {
      // The union of the start and end boxes only gathers candidates; the time of impact below
      // decides whether the path really hit.
      b2AABB swept = s.boxes0[fi];
      b2AABB now;
      mine->GetShape()->ComputeAABB(&now, body->GetTransform(), 0);
      swept.Combine(now);
      FixturesIn(*world_, swept, candidates_);
      for (b2Fixture* other : candidates_) {
        // Solid against solid is left to Box2D's own continuous collision; the sweep wants at
        // least one sensor.
        if (other->GetBody() == body || !(other->IsSensor() || mine->IsSensor())) continue;
        if (!ShouldCollide(mine, other)) continue;
        Collider2D* ca = Collider2D::FromFixture(mine);
        Collider2D* cb = Collider2D::FromFixture(other);
        if (!ca || !cb) continue;
        PairKey key = KeyOf(ca, cb);
        // A pair still touching has had its enter already and will get its exit from the pair
        // count.
        if (seenThisStep.count(key) || AreTouching(ca, cb)) continue;
        // Overlapping now: Box2D reports it itself at the start of the next step.
        if (b2TestOverlap(mine->GetShape(), 0, other->GetShape(), 0, body->GetTransform(),
                          other->GetBody()->GetTransform()))
          continue;
        // Time 0 is the pose before the step and 1 the pose after it. The moving body is
        // interpolated between the two, while the other is held at its present pose (c0 equals c,
        // a0 equals a).
        b2TOIInput in;
        in.proxyA.Set(mine->GetShape(), 0);
        in.proxyB.Set(other->GetShape(), 0);
        in.sweepA.localCenter = body->GetLocalCenter();
        in.sweepA.c0 = s.c0;
        in.sweepA.c = c1;
        in.sweepA.a0 = s.a0;
        in.sweepA.a = body->GetAngle();
        in.sweepA.alpha0 = 0;
        b2Body* ob = other->GetBody();
        in.sweepB.localCenter = ob->GetLocalCenter();
        in.sweepB.c0 = in.sweepB.c = ob->GetWorldCenter();
        in.sweepB.a0 = in.sweepB.a = ob->GetAngle();
        in.sweepB.alpha0 = 0;
        in.tMax = 1;
        b2TOIOutput outp;
        b2TimeOfImpact(&outp, &in);
        // Any other state means the shapes stayed apart along the path or no answer was found, so
        // nothing is reported.
        if (outp.state != b2TOIOutput::e_touching && outp.state != b2TOIOutput::e_overlapped) continue;
        // Keeps further fixtures of the same two colliders from reporting this crossing again.
        seenThisStep.insert(key);
        bool swap = ca->instanceId() > cb->instanceId();
        Ref<Collider2D> a = swap ? cb : ca, b = swap ? ca : cb;
        // Enter and exit are queued together and pairs_ is not touched, so a crossing brings no
        // stay callback and leaves no open pair behind. By the time both are delivered, the body
        // is already past the trigger.
        Event enter = MakeEvent(EventKind::TriggerEnter, a, b);
        enter.velocityA = FromB2(a->body() ? a->body()->GetLinearVelocity() : b2Vec2_zero);
        enter.velocityB = FromB2(b->body() ? b->body()->GetLinearVelocity() : b2Vec2_zero);
        events_.push_back(enter);
        events_.push_back(MakeEvent(EventKind::TriggerExit, a, b));
      }
    }
  }
}

// ---- kinematic bodies and triggers ------------------------------------------------
// Box2D only pairs fixtures when one body is dynamic, but a kinematic body's
// trigger must still notice static colliders (and the other way round).

void PhysicsWorld2D::TrackKinematicTriggers() {
  // This step's overlaps, sorted by pair and each pair once, in a buffer kept
  // from step to step; compared with the last step's to find enters and exits.
  std::vector<ManualOverlap>& now = overlapsNow_;
  now.clear();
  for (auto& r : bodies_) {
    Rigidbody2D* rb = r.get();
    b2Body* body = rb ? rb->body() : nullptr;
    if (!body || !body->IsEnabled() || body->GetType() != b2_kinematicBody) continue;
    for (b2Fixture* mine = body->GetFixtureList(); mine; mine = mine->GetNext()) {
      b2AABB box;
      mine->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
      // Reuses the buffer CheckSweeps filled, which is fine because that stage has finished; the
      // two must not be nested.
      FixturesIn(*world_, box, candidates_);
      for (b2Fixture* other : candidates_) {
        b2Body* ob = other->GetBody();
        // Box2D pairs dynamic bodies itself, so counting them here too would raise the pair's
        // count twice.
        if (ob == body || ob->GetType() == b2_dynamicBody) continue;
        if (!(mine->IsSensor() || other->IsSensor()) || !ShouldCollide(mine, other)) continue;
        Collider2D* ca = Collider2D::FromFixture(mine);
        Collider2D* cb = Collider2D::FromFixture(other);
        if (!ca || !cb) continue;
        if (!b2TestOverlap(mine->GetShape(), 0, other->GetShape(), 0, body->GetTransform(), ob->GetTransform()))
          continue;
        bool swap = ca->instanceId() > cb->instanceId();
        now.push_back({KeyOf(ca, cb), swap ? cb : ca, swap ? ca : cb});
      }
    }
  }
  auto byKey = [](const ManualOverlap& x, const ManualOverlap& y) { return x.key < y.key; };
  // Sorting puts equal keys side by side for unique and allows the binary searches below. Repeats
  // arise when two kinematic bodies find each other from both sides, or when a collider has
  // several fixtures.
  std::stable_sort(now.begin(), now.end(), byKey);
  now.erase(std::unique(now.begin(), now.end(),
                        [](const ManualOverlap& x, const ManualOverlap& y) { return x.key == y.key; }),
            now.end());
  auto contains = [&byKey](const std::vector<ManualOverlap>& v, const PairKey& key) {
    // The comparison reads only the key, so the probe can leave its colliders null.
    ManualOverlap probe{key, nullptr, nullptr};
    return std::binary_search(v.begin(), v.end(), probe, byKey);
  };
  // Overlaps new since the last step. If that step had {1,2} and {1,5} and this one has {1,5} and
  // {2,5}, then {2,5} enters here and {1,2} exits in the loop below.
  for (const ManualOverlap& o : now) {
    if (contains(manualOverlaps_, o.key)) continue;
    Pair& p = pairs_[o.key];
    // The count is shared with OnBegin and OnEnd: if Box2D already holds this pair open, only the
    // count rises and no second enter is sent.
    if (p.touching++ > 0) continue;
    p.a = o.a;
    p.b = o.b;
    p.trigger = true;
    p.enteredAtStep = steps_;
    events_.push_back(MakeEvent(EventKind::TriggerEnter, p.a, p.b));
  }
  for (const ManualOverlap& o : manualOverlaps_) {
    if (contains(now, o.key)) continue;
    auto it = pairs_.find(o.key);
    // The exit is sent only when no contact of either origin is left.
    if (it == pairs_.end() || --it->second.touching > 0) continue;
    pairs_.erase(it);
    events_.push_back(MakeEvent(EventKind::TriggerExit, o.a, o.b));
  }
  // This step's overlaps become the ones to compare with next time, and the old storage is reused
  // as the next buffer.
  manualOverlaps_.swap(now);
}

// ---- delivery ------------------------------------------------------------------

namespace {

// Components that hear about a collider's contacts: those of its object and,
// for a collider on a child of a body, those of the body's object.
void Receivers(Collider2D* c, std::vector<Ref<Component>>& out) {
  out.clear();
  auto addFrom = [&out](GameObject* o) {
    if (!o || !o->activeInHierarchy() || o->markedForDestroy()) return;
    // Refs are collected before any callback runs, so a component destroyed by an earlier callback
    // reads as null instead of leaving a dangling pointer.
    for (const auto& comp : o->components())
      if (!comp->markedForDestroy()) out.push_back(comp.get());
  };
  addFrom(c->gameObject());
  Rigidbody2D* rb = c->attachedRigidbody();
  // Skipped when the body sits on the collider's own object, whose components would otherwise hear
  // the contact twice.
  if (rb && rb->gameObject() != c->gameObject()) addFrom(rb->gameObject());
}

Collision2D MakeCollision(Collider2D* self, Collider2D* other, Vector2 normalTowardsSelf,
                          const std::vector<Vector2>& points, float separation, Vector2 vSelf, Vector2 vOther) {
  Collision2D c;
  c.collider = other;
  c.otherCollider = self;
  c.gameObject = other->gameObject();
  c.rigidbody = other->attachedRigidbody();
  // Speed of the other as seen from self: moving at (2, 0) towards a resting object gives (-2, 0).
  c.relativeVelocity = vOther - vSelf;
  for (Vector2 p : points) c.contacts.push_back({p, normalTowardsSelf, separation});
  return c;
}

}  // namespace

void PhysicsWorld2D::DeliverOne(const Event& e) {
  Collider2D* a = e.a.get();
  Collider2D* b = e.b.get();
  if (!a || !b) return;  // one side is gone: nothing meaningful to report
  // Called once for each side. The second call refills receivers_, so the first must have finished
  // its loop by then.
  auto send = [&](Collider2D* self, Collider2D* other, bool selfIsA) {
    std::vector<Ref<Component>>& receivers = receivers_;
    Receivers(self, receivers);
    Collision2D col;
    if (e.kind == EventKind::CollisionEnter || e.kind == EventKind::CollisionExit)
      col = MakeCollision(self, other, selfIsA ? -e.normalAtoB : e.normalAtoB,
                          e.kind == EventKind::CollisionEnter ? e.points : std::vector<Vector2>{}, e.separation,
                          selfIsA ? e.velocityA : e.velocityB, selfIsA ? e.velocityB : e.velocityA);
    for (auto& r : receivers) {
      Component* comp = r.get();
      // Checked again before each callback, since the one before may have destroyed this component
      // or either collider.
      if (!comp || !e.a || !e.b) continue;
      switch (e.kind) {
        case EventKind::TriggerEnter:
          comp->OnTriggerEnter2D(other);
          break;
        case EventKind::TriggerExit:
          comp->OnTriggerExit2D(other);
          break;
        case EventKind::CollisionEnter:
          comp->OnCollisionEnter2D(col);
          break;
        case EventKind::CollisionExit:
          comp->OnCollisionExit2D(col);
          break;
      }
    }
  };
  send(a, b, true);
  if (e.a && e.b) send(b, a, false);
}

void PhysicsWorld2D::Deliver() {
  // Callbacks may destroy objects and change bodies (which records more
  // events): deliver until the buffer stays empty, then the stays.
  for (int round = 0; round < 8 && !events_.empty(); ++round) {
    // Moved out before delivery, because callbacks can append to events_ and would upset a loop
    // running over it.
    std::vector<Event> batch = std::move(events_);
    events_.clear();
    for (const Event& e : batch) DeliverOne(e);
  }
  std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>>& stays = stays_;
  stays.clear();
  // Collected first, since callbacks can open and close entries of pairs_. Pairs entered in this
  // step are left out, so the first stay comes a step after the enter.
  for (const auto& [key, p] : pairs_)
    if (p.trigger && p.touching > 0 && p.enteredAtStep != steps_) stays.emplace_back(p.a, p.b);
  for (auto& [ra, rb] : stays) {
    // An earlier stay callback may have destroyed a collider or ended this overlap.
    if (!ra || !rb || !AreTouching(ra.get(), rb.get())) continue;
    Receivers(ra.get(), receivers_);
    for (auto& r : receivers_)
      if (r && rb) r->OnTriggerStay2D(rb.get());
    if (!ra || !rb) continue;
    Receivers(rb.get(), receivers_);
    for (auto& r : receivers_)
      if (r && ra) r->OnTriggerStay2D(ra.get());
  }
}

// ---- queries ---------------------------------------------------------------------

Vector2 Physics2D::gravity() { return g_gravity; }
// Uses GetSystem and not Get, so setting gravity does not create a world; one made later starts
// from the stored value.
void Physics2D::SetGravity(Vector2 g) {
  g_gravity = g;
  if (Engine* e = Engine::Current())
    if (auto* pw = e->GetSystem<PhysicsWorld2D>()) pw->world().SetGravity(ToB2(g));
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;

  // Both directions are written because LayersIgnore reads just one. Ignoring layers 3 and 5 sets
  // bit 5 in entry 3 and bit 3 in entry 5.
  if (ignore) {
    g_layerMasks[a] |= 1u << b;
    g_layerMasks[b] |= 1u << a;
  } else {
    g_layerMasks[a] &= ~(1u << b);
    g_layerMasks[b] &= ~(1u << a);
  }
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) { return LayersIgnore(a, b); }

Transform* RaycastHit2D::transform() const { return collider ? &collider->transform() : nullptr; }

namespace {

// Syncs before each query, so changes made to fields or transforms since the last step are seen.
// It also creates the world if an engine exists without one.
PhysicsWorld2D* QueryWorld() {
  PhysicsWorld2D* pw = PhysicsWorld2D::Get();
  if (pw) pw->SyncAll();
  return pw;
}

std::vector<RaycastHit2D> CastRay(Vector2 origin, Vector2 direction, float distance, int mask, bool all) {
  std::vector<RaycastHit2D> hits;
  PhysicsWorld2D* pw = QueryWorld();
  Vector2 dir = direction.normalized();
  if (!pw || dir.sqrMagnitude() == 0) return hits;
  // The ray needs a finite end point, so an infinite distance becomes 100000 units.
  float len = std::isfinite(distance) ? distance : 1e5f;
  if (len <= 0) return hits;
  struct Cast : b2RayCastCallback {
    std::vector<RaycastHit2D>* out;
    int mask;
    bool all;
    float len;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
      Collider2D* c = Collider2D::FromFixture(f);
      // Returning -1 tells Box2D to pass over this fixture and carry on with the ray unchanged.
      if (f->IsSensor() || !c || !InMask(c, mask)) return -1;
      // With a length of 20, a fraction of 0.25 is a distance of 5.
      RaycastHit2D h{c, FromB2(p), FromB2(n), fraction * len, fraction};
      if (all) {
        out->push_back(h);
        // Keeps the ray at full length, so fixtures further along are reported too.
        return 1;
      }
      // Returning the fraction clips the ray to this hit, so a later report can only be as near or
      // nearer and replaces it. Hits at 0.6 and then 0.3 leave the one at 0.3.
      out->assign(1, h);
      return fraction;
    }
  } cb;
  cb.out = &hits;
  cb.mask = mask;
  cb.all = all;
  cb.len = len;
  Vector2 end = origin + dir * len;
  pw->world().RayCast(&cb, ToB2(origin), ToB2(end));
  // Box2D reports fixtures in no order of distance, so the nearest is brought to the front here.
  std::sort(hits.begin(), hits.end(),
            [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.distance < b.distance; });
  return hits;
}

std::vector<Collider2D*> OverlapShape(const b2Shape& shape, const b2Transform& xf, int mask, bool firstOnly) {
  std::vector<Collider2D*> out;
  PhysicsWorld2D* pw = QueryWorld();
  if (!pw) return out;
  b2AABB box;
  // Child 0 is the whole shape, as callers pass only circles and polygons.
  shape.ComputeAABB(&box, xf, 0);
  std::vector<b2Fixture*> candidates;
  struct Query : b2QueryCallback {
    std::vector<b2Fixture*>* out;
    bool ReportFixture(b2Fixture* f) override {
      out->push_back(f);
      return true;
    }
  } q;
  q.out = &candidates;
  pw->world().QueryAABB(&q, box);
  for (b2Fixture* f : candidates) {
    Collider2D* c = Collider2D::FromFixture(f);
    if (!c || !InMask(c, mask) || (f->IsSensor() && !Physics2D::queriesHitTriggers)) continue;
    bool hit = false;
    for (int32 i = 0; i < f->GetShape()->GetChildCount() && !hit; ++i)
      hit = b2TestOverlap(&shape, 0, f->GetShape(), i, xf, f->GetBody()->GetTransform());
    // A collider with several fixtures, or one found through several children, is listed once.
    if (!hit || std::find(out.begin(), out.end(), c) != out.end()) continue;
    out.push_back(c);
    if (firstOnly) break;
  }
  return out;
}

b2PolygonShape BoxShape(Vector2 size, float angle) {
  b2PolygonShape s;
  // Box2D takes half sizes, so (2, 1) becomes 1 and 0.5. The lower bound keeps a zero or negative
  // size from making a degenerate polygon. The angle is built into the shape, which is why callers
  // pass a transform without rotation.
  s.SetAsBox(std::max(size.x * 0.5f, 1e-4f), std::max(size.y * 0.5f, 1e-4f), b2Vec2_zero, ToRadians(angle));
  return s;
}

b2CircleShape CircleShape(float r) {
  b2CircleShape s;
  s.m_radius = std::max(r, 1e-4f);
  return s;
}

}  // namespace

RaycastHit2D Physics2D::Raycast(Vector2 o, Vector2 d, float dist, int mask) {
  auto hits = CastRay(o, d, dist, mask, false);
  // A miss gives an empty hit, whose null collider makes it test false.
  return hits.empty() ? RaycastHit2D{} : hits.front();
}
std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 o, Vector2 d, float dist, int mask) {
  return CastRay(o, d, dist, mask, true);
}

// A point is tested as a tiny circle, since the overlap test needs a shape.
Collider2D* Physics2D::OverlapPoint(Vector2 p, int mask) { return OverlapCircle(p, 1e-4f, mask); }

Collider2D* Physics2D::OverlapCircle(Vector2 c, float r, int mask) {
  // Stops at the first match in Box2D's query order, which need not be the nearest collider.
  auto v = OverlapShape(CircleShape(r), b2Transform(ToB2(c), b2Rot(0)), mask, true);
  return v.empty() ? nullptr : v.front();
}
std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 c, float r, int mask) {
  return OverlapShape(CircleShape(r), b2Transform(ToB2(c), b2Rot(0)), mask, false);
}
Collider2D* Physics2D::OverlapBox(Vector2 c, Vector2 size, float angle, int mask) {
  auto v = OverlapShape(BoxShape(size, angle), b2Transform(ToB2(c), b2Rot(0)), mask, true);
  return v.empty() ? nullptr : v.front();
}
std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vector2 c, Vector2 size, float angle, int mask) {
  return OverlapShape(BoxShape(size, angle), b2Transform(ToB2(c), b2Rot(0)), mask, false);
}

}  // namespace engine
