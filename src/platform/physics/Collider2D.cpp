/*
 * Keeps Box2D fixtures in step with collider components. Rebuild picks a body (the rigidbody's or
 * a static one of its own), has the subclass emit its shapes, maps them into body space and
 * creates or edits fixtures. It then records the values used in built_ and the subclass's own
 * copies. SyncToBody compares the current state with that record and rebuilds only on a
 * difference, while RemoveFixtures undoes the attachment.
 */
#include "platform/physics/Collider2D.h"

#include <algorithm>
#include <variant>

#include <box2d/box2d.h>

#include "platform/FieldTraits.h"
#include "platform/Log.h"
#include "platform/physics/Box2DMath.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"

namespace engine {
using namespace physics;

ZUPI_REGISTER(BoxCollider2D)
ZUPI_REGISTER(CircleCollider2D)
ZUPI_REGISTER(EdgeCollider2D)
ZUPI_REGISTER(PolygonCollider2D)

void Collider2D::Fields(FieldList& f) {
  f("isTrigger", &Collider2D::isTrigger)("offset", &Collider2D::offset)("density", &Collider2D::density)(
      "friction", &Collider2D::friction)("bounciness", &Collider2D::bounciness);
}

void BoxCollider2D::Fields(FieldList& f) {
  Collider2D::Fields(f);
  f("size", &BoxCollider2D::size)("edgeRadius", &BoxCollider2D::edgeRadius);
}

void CircleCollider2D::Fields(FieldList& f) {
  Collider2D::Fields(f);
  f("radius", &CircleCollider2D::radius);
}

void EdgeCollider2D::Fields(FieldList& f) {
  Collider2D::Fields(f);
  f("points", &EdgeCollider2D::points)("edgeRadius", &EdgeCollider2D::edgeRadius);
}

void PolygonCollider2D::Fields(FieldList& f) {
  Collider2D::Fields(f);
  f("points", &PolygonCollider2D::points);
}

namespace {

using AnyShape = std::variant<b2PolygonShape, b2CircleShape, b2EdgeShape>;

// Maps points of the collider object's local space into the body's local space.
struct LocalToBody {
  const Transform* collider;
  Vector2 bodyPos;
  float bodyRadians;
  Vector2 offset;

  // Goes through world space, then undoes the body's position and rotation. With the body at (2,
  // 0) turned 90 degrees, world point (2, 1) gives d = (0, 1) and the result (1, 0). The body's
  // scale is not divided out, so the result stays in world-sized units.
  b2Vec2 operator()(Vector2 local) const {
    Vector3 w = collider->TransformPoint(Vector3(local + offset));
    b2Vec2 d{w.x - bodyPos.x, w.y - bodyPos.y};
    float c = std::cos(-bodyRadians), s = std::sin(-bodyRadians);
    return {d.x * c - d.y * s, d.x * s + d.y * c};
  }
  // A radius can't stretch per axis, so the larger scale wins: 0.5 under scale (2, -3) becomes
  // 1.5.
  float ScaleRadius(float r) const {
    Vector3 s = collider->lossyScale();
    return r * std::max(std::fabs(s.x), std::fabs(s.y));
  }
};

// Collects the shapes a collider describes, already in body space.
struct ShapeBuilder {
  LocalToBody map;
  std::vector<AnyShape> shapes;

  void Polygon(const std::vector<Vector2>& pts, float radius) {
    if (pts.size() < 3) return;
    std::vector<b2Vec2> v;
    // Points past Box2D's vertex limit are dropped.
    for (size_t i = 0; i < pts.size() && i < b2_maxPolygonVertices; ++i) v.push_back(map(pts[i]));
    // Box2D replaces a degenerate outline by a unit box: refuse it here.
    float area = 0;
    for (size_t i = 0; i < v.size(); ++i) area += b2Cross(v[i], v[(i + 1) % v.size()]);
    // The cross products add up to twice the signed area, hence the half. The absolute value
    // accepts either winding, which a mirrored scale reverses.
    if (std::fabs(area) * 0.5f < b2_linearSlop * b2_linearSlop) return;
    b2PolygonShape p;
    p.Set(v.data(), static_cast<int32>(v.size()));
    p.m_radius = map.ScaleRadius(radius);
    shapes.emplace_back(p);
  }
  void Circle(Vector2 c, float radius) {
    b2CircleShape s;
    s.m_p = map(c);
    s.m_radius = map.ScaleRadius(radius);
    if (s.m_radius > 0) shapes.emplace_back(s);
  }
  void Chain(const std::vector<Vector2>& pts, float radius) {
    // Makes one edge per neighbouring pair, so four points give three edges, and fewer than two
    // give none.
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      b2EdgeShape e;
      e.SetTwoSided(map(pts[i]), map(pts[i + 1]));
      e.m_radius = std::max(b2_polygonRadius, map.ScaleRadius(radius));
      shapes.emplace_back(e);
    }
  }
};

// The explicit return type gives the three alternatives one common type, which std::visit
// requires.
b2Shape& AsShape(AnyShape& s) {
  return std::visit([](auto& v) -> b2Shape& { return v; }, s);
}

}  // namespace

Collider2D::~Collider2D() { RemoveFixtures(); }

// Reads back the pointer that Rebuild stores in the fixture's user data.
Collider2D* Collider2D::FromFixture(const b2Fixture* f) {
  return f ? reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer) : nullptr;
}

// Before a build there is no stored body, so the parents are searched instead.
Rigidbody2D* Collider2D::attachedRigidbody() const {
  if (Rigidbody2D* rb = rigidbody_.get()) return rb;
  return gameObject() ? gameObject()->GetComponentInParent<Rigidbody2D>() : nullptr;
}

void Collider2D::OnEnable() { Rebuild(); }
void Collider2D::OnDisable() { RemoveFixtures(); }
void Collider2D::OnDestroy() { RemoveFixtures(); }

// On return rb is set only when its body was obtained. Otherwise the collider gets a static body
// and owns is true, or null comes back when there is no physics world.
b2Body* Collider2D::ChooseBody(bool& owns, Rigidbody2D*& rb) {
  owns = false;
  rb = gameObject()->GetComponentInParent<Rigidbody2D>();
  if (rb && !rb->markedForDestroy()) {
    if (b2Body* b = rb->EnsureBody()) return b;
  }
  rb = nullptr;
  PhysicsWorld2D* pw = PhysicsWorld2D::Get();
  if (!pw) return nullptr;
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position = ToB2(transform().position());
  def.angle = ToRadians(transform().rotation());
  owns = true;
  b2Body* b = pw->world().CreateBody(&def);
  pw->AddStaticCollider(this);
  return b;
}

// Records what the fixtures depend on in the transforms. Place and turn stay zero when the body is
// on the same object, because then the two move together.
void Collider2D::MeasurePlacement(Built& b) const {
  Vector3 s = transform().lossyScale();
  b.scale = {s.x, s.y};
  Rigidbody2D* rb = rigidbody_.get();
  b.onParentBody = rb && rb->gameObject() != gameObject();
  if (b.onParentBody) {
    // A collider on a child of the body: its place relative to the body matters.
    Vector3 rel = rb->transform().InverseTransformPoint(transform().position());
    b.placeOnBody = {rel.x, rel.y};
    b.turnOnBody = transform().rotation() - rb->transform().rotation();
  } else {
    b.placeOnBody = {};
    b.turnOnBody = 0;
  }
  b.moveSerial = transform().moveSerial();
}

// Cheap field comparisons come first; the transform is measured only if its move serial changed.
bool Collider2D::NeedsRebuild() {
  if (ShapeChanged() || isTrigger != built_.isTrigger || !(offset == built_.offset) || density != built_.density ||
      friction != built_.friction || bounciness != built_.bounciness)
    return true;
  // The body's component went away (its object is deleted): the placement
  // relative to it no longer applies.
  if (built_.onParentBody && !rigidbody_.get()) return true;
  // Any change of this transform or a parent's (the body's included) bumps
  // the move serial; without one, scale and placement are as built.
  if (gameObject()->transform().moveSerial() == built_.moveSerial) return false;
  // Measures into a copy, so built_ still describes the existing fixtures if a rebuild turns out
  // to be needed.
  Built now = built_;
  MeasurePlacement(now);
  if (!(now.scale == built_.scale) || now.onParentBody != built_.onParentBody ||
      !(now.placeOnBody == built_.placeOnBody) || now.turnOnBody != built_.turnOnBody)
    return true;
  // The move changed neither scale nor relative place, for example when body and child moved
  // together. Taking over the serial spares the next call the measuring.
  built_.moveSerial = now.moveSerial;
  return false;
}

bool Collider2D::PlacementCurrent() const {
  return body_ && gameObject() && gameObject()->transform().moveSerial() == built_.moveSerial;
}

// Call this only if PlacementCurrent held before the translation; otherwise it would hide an
// earlier change from NeedsRebuild.
void Collider2D::KeepPlacementThroughTranslation() {
  if (body_ && gameObject()) built_.moveSerial = gameObject()->transform().moveSerial();
}

void Collider2D::Rebuild() {
  if (rebuilding_) return;
  // Clears the flag on every way out, the early returns included; left set, it would turn later
  // rebuilds into no-ops.
  struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(rebuilding_);
  if (!gameObject() || gameObject()->isPrototype() || !isActiveAndEnabled() || markedForDestroy()) {
    RemoveFixtures();
    return;
  }
  Rigidbody2D* wanted = gameObject()->GetComponentInParent<Rigidbody2D>();
  // Treats a dying rigidbody as absent, as ChooseBody does, so the collider moves to a static
  // body.
  if (wanted && wanted->markedForDestroy()) wanted = nullptr;
  // The current body stays if it is our own and no rigidbody is wanted, or if it is still the
  // wanted rigidbody's body. Otherwise the old attachment is removed before a new body is chosen.
  bool keep = body_ && ((ownsBody_ && !wanted) ||
                        (!ownsBody_ && wanted && rigidbody_.get() == wanted && wanted->body() == body_));
  if (!keep) {
    RemoveFixtures();
    bool owns = false;
    Rigidbody2D* rb = nullptr;
    body_ = ChooseBody(owns, rb);
    ownsBody_ = owns;
    rigidbody_ = rb;
    if (rb) rb->AttachCollider(this);
  }
  if (!body_) return;
  Rigidbody2D* rb = rigidbody_.get();
  // The shapes below are mapped relative to this transform, so an own body has to stand there too.
  if (ownsBody_) body_->SetTransform(ToB2(transform().position()), ToRadians(transform().rotation()));

  Transform& bodyTf = rb ? rb->transform() : transform();
  ShapeBuilder builder{LocalToBody{&transform(), bodyTf.position().xy(), ToRadians(bodyTf.rotation()), offset}, {}};
  // Passes the subclass's shapes on to the builder, which maps them as they arrive.
  struct Forward : ShapeSink {
    ShapeBuilder& b;
    explicit Forward(ShapeBuilder& b_) : b(b_) {}
    void Polygon(const std::vector<Vector2>& p, float r) override { b.Polygon(p, r); }
    void Circle(Vector2 c, float r) override { b.Circle(c, r); }
    void Chain(const std::vector<Vector2>& p, float r) override { b.Chain(p, r); }
  } sink(builder);
  EmitShapes(sink);

  // Same kinds of shapes as before: edit them in place, so ongoing contacts
  // stay (no exit and re-enter because a size changed).
  bool inPlace = fixtures_.size() == builder.shapes.size() && !fixtures_.empty();
  // The kinds must match one by one, since the copy below casts each fixture's shape to the type
  // held in the variant.
  for (size_t i = 0; inPlace && i < fixtures_.size(); ++i)
    inPlace = fixtures_[i]->GetType() == AsShape(builder.shapes[i]).GetType();
  if (inPlace) {
    for (size_t i = 0; i < fixtures_.size(); ++i) {
      b2Fixture* f = fixtures_[i];
      std::visit([f](auto& shape) { *static_cast<std::decay_t<decltype(shape)>*>(f->GetShape()) = shape; },
                 builder.shapes[i]);
      f->SetSensor(isTrigger);
      f->SetFriction(friction);
      f->SetRestitution(bounciness);
      f->SetDensity(density);
    }
    // Setting the same transform again looks idle, but Box2D doesn't notice a shape edited behind
    // its back.
    body_->SetTransform(body_->GetPosition(), body_->GetAngle());  // refreshes the broad-phase boxes
  } else {
    for (b2Fixture* f : fixtures_) body_->DestroyFixture(f);
    fixtures_.clear();
    for (AnyShape& s : builder.shapes) {
      b2FixtureDef def;
      def.shape = &AsShape(s);
      def.isSensor = isTrigger;
      def.density = density;
      def.friction = friction;
      def.restitution = bounciness;
      // FromFixture depends on this to get from a contact's fixture to its collider.
      def.userData.pointer = reinterpret_cast<uintptr_t>(this);
      fixtures_.push_back(body_->CreateFixture(&def));
    }
  }
  // Neither SetDensity nor a shape edited in place updates the body's mass, so it is recomputed
  // here.
  if (rb) rb->UpdateMass();
  // The record is taken after the fixtures are done. A field added to the build must be recorded
  // and compared in NeedsRebuild too, or changes to it go unnoticed.
  KeepShape();
  built_.isTrigger = isTrigger;
  built_.offset = offset;
  built_.density = density;
  built_.friction = friction;
  built_.bounciness = bounciness;
  MeasurePlacement(built_);
  syncedSerial_ = transform().moveSerial();
}

// Destroying an own body takes its fixtures with it. On a rigidbody's body they are destroyed one
// by one, and only while that body is still the one they were made on; otherwise the pointers are
// just dropped. Calling it again does nothing, so disable, destroy and the destructor can all run
// it.
void Collider2D::RemoveFixtures() {
  if (!body_) return;
  PhysicsWorld2D* pw = PhysicsWorld2D::Get();
  Rigidbody2D* rb = rigidbody_.get();
  if (ownsBody_) {
    if (pw) pw->world().DestroyBody(body_);
  } else if (rb && rb->body() == body_) {
    for (b2Fixture* f : fixtures_) body_->DestroyFixture(f);
    rb->UpdateMass();
  }
  if (rb) rb->DetachCollider(this);
  fixtures_.clear();
  body_ = nullptr;
  ownsBody_ = false;
  rigidbody_.reset();
}

// Makes no Box2D calls and leaves the rigidbody's list alone. With body_ null, a later
// RemoveFixtures returns at once.
void Collider2D::ForgetWorld() {
  fixtures_.clear();
  body_ = nullptr;
  ownsBody_ = false;
  rigidbody_.reset();
}

void Collider2D::SyncToBody() {
  if (!body_) return;
  if (NeedsRebuild()) Rebuild();
  // Has a serial of its own because NeedsRebuild already takes over built_.moveSerial after a
  // plain move. The static body must still be moved then, though its shapes are unchanged.
  if (ownsBody_ && syncedSerial_ != gameObject()->transform().moveSerial()) {
    body_->SetTransform(ToB2(transform().position()), ToRadians(transform().rotation()));
    syncedSerial_ = transform().moveSerial();
  }
}

Bounds Collider2D::bounds() const {
  // Without fixtures the result is an empty box at the object's position.
  if (fixtures_.empty()) return Bounds(transform().position(), {0, 0, 0});
  b2AABB box;
  box.lowerBound = box.upperBound = b2Vec2_zero;
  bool first = true;
  for (b2Fixture* f : fixtures_) {
    for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
      b2AABB a;
      f->GetShape()->ComputeAABB(&a, body_->GetTransform(), i);
      // The first box replaces the zero start value; combining with it would stretch the bounds to
      // the world origin.
      if (first)
        box = a;
      else
        box.Combine(a);
      first = false;
    }
  }
  float z = transform().position().z;
  Bounds b;
  // Extents are half sizes: corners (1, 2) and (3, 6) give centre (2, 4) and extents (1, 2).
  b.center = {(box.lowerBound.x + box.upperBound.x) * 0.5f, (box.lowerBound.y + box.upperBound.y) * 0.5f, z};
  b.extents = {(box.upperBound.x - box.lowerBound.x) * 0.5f, (box.upperBound.y - box.lowerBound.y) * 0.5f, 0};
  return b;
}

bool Collider2D::OverlapPoint(Vector2 p) const {
  for (b2Fixture* f : fixtures_)
    if (f->TestPoint(ToB2(p))) return true;
  return false;
}

bool Collider2D::IsTouching(const Collider2D* other) const {
  PhysicsWorld2D* pw = PhysicsWorld2D::Get();
  return pw && other && pw->AreTouching(this, other);
}

Transform* Collision2D::transform() const { return gameObject ? &gameObject->transform() : nullptr; }

// ---- shapes ----------------------------------------------------------------

void BoxCollider2D::EmitShapes(ShapeSink& sink) const {
  // Corners run counterclockwise around the origin: size (2, 1) spans -1 to 1 by -0.5 to 0.5.
  float hx = size.x * 0.5f, hy = size.y * 0.5f;
  sink.Polygon({{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}}, edgeRadius);
}
bool BoxCollider2D::ShapeChanged() const { return !(size == builtSize_) || edgeRadius != builtEdgeRadius_; }
void BoxCollider2D::KeepShape() {
  builtSize_ = size;
  builtEdgeRadius_ = edgeRadius;
}

void CircleCollider2D::EmitShapes(ShapeSink& sink) const { sink.Circle({0, 0}, radius); }
bool CircleCollider2D::ShapeChanged() const { return radius != builtRadius_; }
void CircleCollider2D::KeepShape() { builtRadius_ = radius; }

void EdgeCollider2D::EmitShapes(ShapeSink& sink) const { sink.Chain(points, edgeRadius); }
bool EdgeCollider2D::ShapeChanged() const { return points != builtPoints_ || edgeRadius != builtEdgeRadius_; }
void EdgeCollider2D::KeepShape() {
  builtPoints_ = points;
  builtEdgeRadius_ = edgeRadius;
}

void PolygonCollider2D::EmitShapes(ShapeSink& sink) const {
  if (!points.empty()) {
    sink.Polygon(points, 0);
    return;
  }
  // With neither points nor a sprite nothing is emitted, so the collider ends up without fixtures.
  SpriteRenderer* sr = GetComponent<SpriteRenderer>();
  if (sr && sr->sprite) sink.Polygon(sr->sprite->vertices(), 0);
}
namespace {
// Gives null while explicit points exist, so swapping the sprite then causes no rebuild. Only the
// pointer is compared, so vertices edited within the same sprite go unnoticed.
const void* OutlinedSprite(const PolygonCollider2D& c) {
  if (!c.points.empty()) return nullptr;
  SpriteRenderer* sr = c.GetComponent<SpriteRenderer>();
  return sr ? sr->sprite : nullptr;
}
}  // namespace
bool PolygonCollider2D::ShapeChanged() const { return points != builtPoints_ || OutlinedSprite(*this) != builtSprite_; }
void PolygonCollider2D::KeepShape() {
  builtPoints_ = points;
  builtSprite_ = OutlinedSprite(*this);
}

}  // namespace engine
