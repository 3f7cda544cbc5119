/*
 * Keeps one Box2D body in step with the component's fields and its transform. EnsureBody creates
 * the body on demand and gathers the colliders; before a step, SyncToBody pushes changed fields
 * and teleports into it, and after the step SyncFromBody writes the pose back. Two records drive
 * this: applied_ holds the settings last given to Box2D, and syncedSerial_ the transform's move
 * serial at the last agreement, so a different serial means that other code moved the object.
 * DestroyBody and ForgetWorld end the link, the first while the world lives, the second when it
 * goes away.
 */
#include "platform/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include "platform/FieldTraits.h"
#include "platform/physics/Box2DMath.h"
#include "platform/physics/Physics2D.h"

namespace engine {
using namespace physics;

ZUPI_REGISTER(Rigidbody2D)

void Rigidbody2D::Fields(FieldList& f) {
  f("bodyType", &Rigidbody2D::bodyType)("simulated", &Rigidbody2D::simulated)("mass", &Rigidbody2D::mass)(
      "linearDrag", &Rigidbody2D::linearDrag)("angularDrag", &Rigidbody2D::angularDrag)(
      "gravityScale", &Rigidbody2D::gravityScale)("freezeRotation", &Rigidbody2D::freezeRotation)(
      "collisionDetectionMode", &Rigidbody2D::collisionDetectionMode)("initialVelocity", &Rigidbody2D::initialVelocity);
}

namespace {
b2BodyType ToB2Type(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
    default:
      return b2_dynamicBody;
  }
}
}  // namespace

Rigidbody2D::~Rigidbody2D() { DestroyBody(); }

void Rigidbody2D::Awake() { EnsureBody(); }

// The flag is set before EnsureBody, because ApplySettings, which runs inside it, reads the flag
// to decide whether the body is enabled. A body made by Awake while the flag is still false stays
// disabled until this call.
void Rigidbody2D::OnEnable() {
  inSimulation_ = true;
  if (EnsureBody()) SyncToBody();
}

// The body is kept and only disabled, so its fixtures and velocity are still there when the
// component is enabled again.
void Rigidbody2D::OnDisable() {
  inSimulation_ = false;
  if (body_) ApplySettings();
}

void Rigidbody2D::OnDestroy() { DestroyBody(); }

b2Body* Rigidbody2D::EnsureBody() {
  if (body_) return body_;
  if (!gameObject() || gameObject()->isPrototype() || markedForDestroy()) return nullptr;
  PhysicsWorld2D* pw = PhysicsWorld2D::Get();
  if (!pw) return nullptr;
  b2BodyDef def;
  def.type = ToB2Type(bodyType);
  def.position = ToB2(transform().position());
  def.angle = ToRadians(transform().rotation());
  def.linearVelocity = ToB2(initialVelocity);
  // The body starts at the transform's pose, so the serial recorded below already matches and no
  // teleport follows.
  def.enabled = false;  // ApplySettings switches it on when it belongs in the simulation
  body_ = pw->world().CreateBody(&def);
  body_->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
  // The defaults of Applied, such as -1 for mass, differ from ordinary field values, so the first
  // ApplySettings sends them all. The type is filled in because the definition has already set it.
  applied_ = Applied{};
  applied_.type = bodyType;
  syncedSerial_ = transform().moveSerial();
  pw->AddBody(this);
  // Colliders that woke before this body joined their own static bodies: move them here.
  for (Collider2D* c : gameObject()->GetComponentsInChildren<Collider2D>(true)) {
    // A collider under a nested Rigidbody2D belongs to that one and is left alone. body_ is
    // already set here, so a call back into EnsureBody returns at once.
    if (c->GetComponentInParent<Rigidbody2D>() != this || !c->isActiveAndEnabled()) continue;
    if (c->body() != body_) c->Rebuild();
  }
  // Runs after the colliders have joined, so that the mass is worked out with their fixtures on
  // the body.
  ApplySettings();
  return body_;
}

void Rigidbody2D::DestroyBody() {
  if (!body_) return;
  PhysicsWorld2D* pw = PhysicsWorld2D::Get();
  // body_ is cleared and the list moved to a local first: colliders called from here see no body,
  // and a DetachCollider cannot change the list being walked. Fixtures are removed before the body
  // because Box2D frees a body's fixtures with it, which would leave the colliders with dangling
  // pointers.
  b2Body* dying = body_;
  body_ = nullptr;
  std::vector<Ref<Collider2D>> attached = std::move(colliders_);
  colliders_.clear();
  for (auto& r : attached)
    if (Collider2D* c = r.get()) c->RemoveFixtures();
  if (pw) pw->world().DestroyBody(dying);
  // Colliders that stay (only this component was destroyed) become static ones.
  for (auto& r : attached)
    if (Collider2D* c = r.get(); c && c->isActiveAndEnabled() && !c->markedForDestroy()) c->Rebuild();
}

// Sends Box2D only what differs from applied_. The type goes first because UpdateMass acts on
// dynamic bodies only; enabling comes last, when the other settings are in place.
void Rigidbody2D::ApplySettings() {
  if (!body_) return;
  bool wantEnabled = inSimulation_ && simulated && isActiveAndEnabled();
  bool bullet = collisionDetectionMode == CollisionDetectionMode2D::Continuous;
  bool massDirty = false;
  if (applied_.type != bodyType || body_->GetType() != ToB2Type(bodyType)) {
    body_->SetType(ToB2Type(bodyType));
    applied_.type = bodyType;
    // SetType and SetFixedRotation both make Box2D recompute the mass from the fixtures'
    // densities, which would lose the `mass` field, so UpdateMass has to run after either.
    massDirty = true;
  }
  if (applied_.gravityScale != gravityScale) body_->SetGravityScale(applied_.gravityScale = gravityScale);
  if (applied_.linearDrag != linearDrag) body_->SetLinearDamping(applied_.linearDrag = linearDrag);
  if (applied_.angularDrag != angularDrag) body_->SetAngularDamping(applied_.angularDrag = angularDrag);
  if (applied_.freezeRotation != freezeRotation || body_->IsFixedRotation() != freezeRotation) {
    body_->SetFixedRotation(applied_.freezeRotation = freezeRotation);
    massDirty = true;
  }
  if (applied_.bullet != bullet) body_->SetBullet(applied_.bullet = bullet);
  if (applied_.mass != mass) massDirty = true;
  if (massDirty) UpdateMass();
  if (body_->IsEnabled() != wantEnabled) {
    if (wantEnabled) {
      // Coming back: start where the transform is now.
      body_->SetTransform(ToB2(transform().position()), ToRadians(transform().rotation()));
      syncedSerial_ = transform().moveSerial();
    }
    body_->SetEnabled(wantEnabled);
  }
  applied_.enabled = wantEnabled;
}

// Scales the mass data that Box2D derives from the fixtures to the wanted mass, keeping the centre
// of mass. Fixtures weighing 4 with inertia 2 and a `mass` of 1 give inertia 2 * 1 / 4 = 0.5. A
// mass of zero or less counts as 1.
void Rigidbody2D::UpdateMass() {
  if (!body_) return;
  // Noted even for bodies that are not dynamic, or ApplySettings would find the mass changed on
  // every call. A later switch to dynamic sets massDirty by itself.
  applied_.mass = mass;
  if (body_->GetType() != b2_dynamicBody) return;
  body_->ResetMassData();
  b2MassData md;
  body_->GetMassData(&md);
  float wanted = mass > 0 ? mass : 1.f;
  if (md.mass > 0) {
    md.I *= wanted / md.mass;
  } else {
    // No fixture gives any mass: the centre is the body's origin and the inertia a tenth of the
    // mass, so a mass of 2 gets 0.2 and can still turn.
    md.center = {0, 0};
    md.I = wanted * 0.1f;
  }
  md.mass = wanted;
  if (freezeRotation) md.I = 0;
  body_->SetMassData(&md);
}

void Rigidbody2D::TeleportIfMoved() {
  if (!body_ || transform().moveSerial() == syncedSerial_) return;
  body_->SetTransform(ToB2(transform().position()), ToRadians(transform().rotation()));
  // SetTransform does not wake a sleeping body, which would then hang at its new place without
  // falling.
  body_->SetAwake(true);
  syncedSerial_ = transform().moveSerial();
}

void Rigidbody2D::SyncToBody() {
  if (!body_) return;
  // Settings come first: if they enable the body, it is placed at the transform and the serial
  // updated, so TeleportIfMoved has nothing left to do.
  ApplySettings();
  TeleportIfMoved();
  for (size_t i = 0; i < colliders_.size(); ++i)
    if (Collider2D* c = colliders_[i].get()) c->SyncToBody();
}

void Rigidbody2D::SyncFromBody() {
  if (!body_ || !body_->IsEnabled() || body_->GetType() == b2_staticBody) return;
  if (transform().moveSerial() != syncedSerial_) return;  // teleported after the step began
  b2Vec2 p = body_->GetPosition();
  Vector3 cur = transform().position();
  float deg = ToDegrees(body_->GetAngle());
  // Compared exactly, so a body at rest writes nothing and the transform is not moved needlessly.
  // Rotation gets a tolerance of 0.0001 degrees because it passes through a radian conversion.
  bool moved = cur.x != p.x || cur.y != p.y;
  bool turned = !freezeRotation && std::fabs(transform().rotation() - deg) > 1e-4f;
  // A move along alone changes neither the scale nor the place on the body of
  // its colliders: those measured before stay measured (none is measured
  // again before every step while the body moves).
  bool keepPlacements = moved && !turned;
  // Whether each placement is current must be asked before SetPosition moves the transform; the
  // answers are used by index right after it.
  if (keepPlacements) {
    colliderCurrent_.clear();
    for (const Ref<Collider2D>& r : colliders_) {
      Collider2D* c = r.get();
      colliderCurrent_.push_back(c && c->PlacementCurrent());
    }
  }
  if (moved) transform().SetPosition({p.x, p.y, cur.z});
  if (keepPlacements)
    for (size_t i = 0; i < colliders_.size() && i < colliderCurrent_.size(); ++i)
      if (Collider2D* c = colliders_[i].get(); c && colliderCurrent_[i]) c->KeepPlacementThroughTranslation();
  if (turned) transform().SetRotation(deg);
  // Takes in the serial after the writes above, so that they are not mistaken for a teleport at
  // the next sync.
  syncedSerial_ = transform().moveSerial();
}

// Does not call DestroyBody, since the world frees its bodies itself. With body_ null, the later
// DestroyBody from the destructor does nothing.
void Rigidbody2D::ForgetWorld() {
  for (auto& r : colliders_)
    if (Collider2D* c = r.get()) c->ForgetWorld();
  colliders_.clear();
  body_ = nullptr;
}

void Rigidbody2D::AttachCollider(Collider2D* c) {
  for (auto& r : colliders_)
    if (r.get() == c) return;
  colliders_.push_back(c);
}

void Rigidbody2D::DetachCollider(Collider2D* c) {
  // References whose collider is already gone are dropped in the same pass.
  std::erase_if(colliders_, [c](const Ref<Collider2D>& r) { return !r || r.get() == c; });
}

Vector2 Rigidbody2D::velocity() const { return body_ ? FromB2(body_->GetLinearVelocity()) : initialVelocity; }

// Without a body the value is kept in initialVelocity, which EnsureBody puts into the body
// definition. Settings are applied first because Box2D ignores a velocity set on a static body,
// and the type may just have changed.
void Rigidbody2D::SetVelocity(Vector2 v) {
  if (!EnsureBody()) {
    initialVelocity = v;
    return;
  }
  ApplySettings();
  body_->SetLinearVelocity(ToB2(v));
  if (v.x != 0 || v.y != 0) body_->SetAwake(true);
}

float Rigidbody2D::angularVelocity() const { return body_ ? ToDegrees(body_->GetAngularVelocity()) : 0.f; }

void Rigidbody2D::SetAngularVelocity(float d) {
  if (EnsureBody()) body_->SetAngularVelocity(ToRadians(d));
}

// Passing false gives Dynamic, also when the type was Static before.
void Rigidbody2D::SetIsKinematic(bool k) {
  bodyType = k ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic;
  ApplySettings();
}

Vector2 Rigidbody2D::position() const { return transform().position().xy(); }
float Rigidbody2D::rotation() const { return transform().rotation(); }

// Keeps z and pushes the pose into Box2D at once, so a query made before the next step finds the
// body there.
void Rigidbody2D::MovePosition(Vector2 p) {
  Vector3 cur = transform().position();
  transform().SetPosition({p.x, p.y, cur.z});
  TeleportIfMoved();
}

void Rigidbody2D::MoveRotation(float degrees) {
  transform().SetRotation(degrees);
  TeleportIfMoved();
}

// Settings go in first so that the push meets the current type and mass. An impulse changes the
// velocity at once (4 on a mass of 2 adds 2 units per second), while a force is gathered until the
// step.
void Rigidbody2D::AddForce(Vector2 f, ForceMode2D mode) {
  if (!EnsureBody()) return;
  ApplySettings();
  if (mode == ForceMode2D::Impulse)
    body_->ApplyLinearImpulseToCenter(ToB2(f), true);
  else
    body_->ApplyForceToCenter(ToB2(f), true);
}

void Rigidbody2D::AddRelativeForce(Vector2 f, ForceMode2D mode) { AddForce(transform().TransformDirection(f), mode); }

// A push off the centre of mass also turns the body: (0, 3) applied one unit to its right gives a
// torque of 3.
void Rigidbody2D::AddForceAtPosition(Vector2 f, Vector2 p, ForceMode2D mode) {
  if (!EnsureBody()) return;
  ApplySettings();
  if (mode == ForceMode2D::Impulse)
    body_->ApplyLinearImpulse(ToB2(f), ToB2(p), true);
  else
    body_->ApplyForce(ToB2(f), ToB2(p), true);
}

void Rigidbody2D::AddTorque(float t, ForceMode2D mode) {
  if (!EnsureBody()) return;
  ApplySettings();
  if (mode == ForceMode2D::Impulse)
    body_->ApplyAngularImpulse(t, true);
  else
    body_->ApplyTorque(t, true);
}

bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }
void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}
// Box2D also clears the velocity and the gathered forces of a body put to sleep.
void Rigidbody2D::Sleep() {
  if (body_) body_->SetAwake(false);
}

}  // namespace engine
