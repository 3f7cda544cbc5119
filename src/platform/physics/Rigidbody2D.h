// Rigidbody2D: puts its object (and the colliders on it and its children)
// into the 2D simulation as one Box2D body.
//
// Rules:
// - The public fields are scene data and may be changed at any time; the
//   body picks the change up at the next physics call or step.
// - Moving the transform from game code is a teleport: the body jumps there
//   before the next step, keeping its velocity.
// - The body leaves the simulation while the component is disabled or its
//   object inactive, or while `simulated` is false, and comes back after.
// - Forces act during the next physics step only (add them every step for a
//   lasting push, as ConstantForce2D does).
#pragma once

#include "platform/Component.h"
#include "platform/Fields.h"

class b2Body;

namespace engine {

class Collider2D;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };
enum class CollisionDetectionMode2D { Discrete = 0, Continuous = 1 };

class Rigidbody2D : public Component {
  ZUPI_COMPONENT(Rigidbody2D)
 public:
  ~Rigidbody2D() override;

  Vector2 velocity() const;
  void SetVelocity(Vector2 v);
  float angularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degreesPerSecond);

  bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }
  void SetIsKinematic(bool kinematic);

  Vector2 position() const;
  float rotation() const;
  // Jumps there now (transform included).
  void MovePosition(Vector2 p);
  void MoveRotation(float degrees);

  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  // A force along the body's own axes.
  void AddRelativeForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  bool IsAwake() const;
  void WakeUp();
  void Sleep();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- engine side -------------------------------------------------------------
  // The Box2D body, made on first need; nullptr for prototypes.
  b2Body* EnsureBody();
  b2Body* body() const { return body_; }
  // Applies changed fields and teleports (before a step or a query).
  void SyncToBody();
  // Copies the simulated pose to the transform (after a step).
  void SyncFromBody();
  void AttachCollider(Collider2D* c);
  void DetachCollider(Collider2D* c);
  // Recomputes the mass after fixtures changed.
  void UpdateMass();
  // The physics world is going away first: drop every Box2D pointer.
  void ForgetWorld();

  // ---- scene data --------------------------------------------------------------
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  bool simulated = true;
  float mass = 1;
  float linearDrag = 0;
  float angularDrag = 0.05f;
  float gravityScale = 1;
  bool freezeRotation = false;
  CollisionDetectionMode2D collisionDetectionMode = CollisionDetectionMode2D::Discrete;
  Vector2 initialVelocity{};

  static void Fields(FieldList& f);

 private:
  void ApplySettings();
  void TeleportIfMoved();
  void DestroyBody();

  b2Body* body_ = nullptr;
  std::vector<Ref<Collider2D>> colliders_;
  std::vector<char> colliderCurrent_;  // SyncFromBody's scratch: which colliders were measured
  uint32_t syncedSerial_ = 0;
  // The settings last given to Box2D, to notice changes of the fields.
  struct Applied {
    RigidbodyType2D type{};
    bool enabled = false;
    float mass = -1, linearDrag = -1, angularDrag = -1, gravityScale = -99;
    bool freezeRotation = false, bullet = false;
  } applied_;
  bool inSimulation_ = false;
  bool velocitySet_ = false;
};

}  // namespace engine
