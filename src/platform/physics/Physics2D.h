// The 2D physics world (an EngineSystem on Box2D) and the queries game code
// makes through the static Physics2D.
//
// A step (EngineSystem::FixedStep, 0.02 s, after FixedUpdate):
//   1. bodies and colliders pick up field changes and transform teleports
//   2. Box2D steps; its contact callbacks only record begin/end in a buffer
//   3. fast bodies are swept against triggers they crossed within the step
//      (a thin trigger is never passed unseen)
//   4. simulated poses are copied to the transforms
//   5. buffered contacts are delivered, in the order they happened, to the
//      components of both objects (of active objects only, but disabled
//      components hear them too, so one can switch itself on in response);
//      then OnTriggerStay2D for triggers that still overlap. Callbacks may
//      destroy objects or change bodies.
//
// Rules:
// - The world is made on first use (a Rigidbody2D or collider waking) and
//   lives as long as the Engine; scenes share it (objects leave with their
//   scene).
// - Box2D sees a contact at the start of the step after the overlap began,
//   so callbacks come one step (0.02 s) after the touch, like a swept hit.
// - Kinematic bodies get trigger contacts with static and kinematic
//   colliders too (Box2D alone pairs only with dynamic bodies).
// - Ray casts never report triggers; overlap queries do unless
//   Physics2D::queriesHitTriggers is false.
#pragma once

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "platform/EngineSystem.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

class b2World;
class b2Fixture;
class b2Contact;

namespace engine {

constexpr int kAllLayers = -1;

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vector2 point{};
  Vector2 normal{};
  float distance = 0;
  float fraction = 0;

  Rigidbody2D* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
  Transform* transform() const;
  explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
 public:
  static Vector2 gravity();
  static void SetGravity(Vector2 g);

  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = INFINITY, int layerMask = kAllLayers);
  static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = INFINITY,
                                              int layerMask = kAllLayers);
  static Collider2D* OverlapPoint(Vector2 point, int layerMask = kAllLayers);
  static Collider2D* OverlapCircle(Vector2 center, float radius, int layerMask = kAllLayers);
  static std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius, int layerMask = kAllLayers);
  // `size` is the full width and height; `angle` in degrees.
  static Collider2D* OverlapBox(Vector2 center, Vector2 size, float angle = 0, int layerMask = kAllLayers);
  static std::vector<Collider2D*> OverlapBoxAll(Vector2 center, Vector2 size, float angle = 0,
                                                int layerMask = kAllLayers);

  // Layers (GameObject::layer, 0..31) that never touch each other.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);

  static inline bool queriesHitTriggers = true;
};

class PhysicsWorld2D : public EngineSystem {
 public:
  PhysicsWorld2D();
  ~PhysicsWorld2D() override;

  // The current engine's physics world, made on first use; nullptr without an engine.
  static PhysicsWorld2D* Get();

  b2World& world() { return *world_; }
  void FixedStep(float dt) override;
  // Brings every body up to date with fields and transforms (before queries).
  void SyncAll();

  // ---- component side ----------------------------------------------------------
  void AddBody(Rigidbody2D* rb);
  void AddStaticCollider(Collider2D* c);
  bool ShouldCollide(const b2Fixture* a, const b2Fixture* b) const;
  bool AreTouching(const Collider2D* a, const Collider2D* b) const;
  uint64_t stepCount() const { return steps_; }

  // The contact buffer (Box2D's callbacks write here; nothing else happens in them).
  void OnBegin(b2Contact* contact);
  void OnEnd(b2Contact* contact);

 private:
  struct Listener;
  struct Filter;
  using PairKey = std::pair<uint64_t, uint64_t>;
  struct Pair {
    Ref<Collider2D> a, b;  // a has the lower instance id
    int touching = 0;      // fixture-level contacts between the two
    bool trigger = false;
    uint64_t enteredAtStep = 0;
  };
  enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };
  struct Event {
    EventKind kind = EventKind::TriggerEnter;
    Ref<Collider2D> a, b;
    Vector2 normalAtoB{};
    std::vector<Vector2> points;
    float separation = 0;
    Vector2 velocityA{}, velocityB{};
  };
  struct Sweep;
  struct ManualOverlap {
    PairKey key;
    Ref<Collider2D> a, b;  // a has the lower instance id
  };

  static Event MakeEvent(EventKind kind, Ref<Collider2D> a, Ref<Collider2D> b);
  static PairKey KeyOf(const Collider2D* a, const Collider2D* b);
  void RecordSweeps();
  void CheckSweeps();
  void TrackKinematicTriggers();
  void CopyPosesToTransforms();
  void Deliver();
  void DeliverOne(const Event& e);

  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  std::unique_ptr<Filter> filter_;
  std::vector<Ref<Rigidbody2D>> bodies_;
  std::vector<Ref<Collider2D>> staticColliders_;
  std::map<PairKey, Pair> pairs_;
  std::vector<Event> events_;
  // Trigger overlaps between bodies Box2D never pairs (kinematic with static
  // or kinematic), found by our own overlap test each step, sorted by pair.
  std::vector<ManualOverlap> manualOverlaps_;
  // Buffers a step reuses rather than allocating each time.
  std::vector<ManualOverlap> overlapsNow_;
  std::vector<Sweep> sweeps_;
  size_t sweepCount_ = 0;  // the records of sweeps_ this step filled
  std::vector<b2Fixture*> candidates_;
  std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> stays_;
  std::vector<Ref<Component>> receivers_;
  uint64_t steps_ = 0;
};

}  // namespace engine
